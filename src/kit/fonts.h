// The kit's text font: one monospaced font file draws the text of every
// window and picture. The kit reads and draws it itself (FreeType), in one
// colour and without smoothing, so that the text looks the same on a real
// window and in an unattended run, and unattended runs need neither a font
// database nor a window system.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace nimbo {

inline constexpr const char* kKitFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The kit's font at one size. Texts are Latin-1, one glyph a byte; a
// character the font lacks is drawn as its missing-glyph box. Without the
// font file texts keep their measures (a cell's height, 0.6 of the size a
// character) but draw nothing.
class TextFont {
  public:
    // The largest size whose ascent and descent together fit in `cell`
    // pixels (at least size 1), its characters `width` pixels apart
    // (0: as designed).
    static TextFont& for_cell(int32_t cell, double width);

    int32_t ascent() const { return ascent_; }
    // Ascent and descent: one line of text.
    int32_t height() const { return height_; }
    // The pixel width of the text: its characters' advances.
    int32_t advance(std::string_view text);
    // The rows of the text's line (0 its top) that its glyphs ink, first
    // to last; the whole line where none has ink.
    void ink_rows(std::string_view text, int32_t& first, int32_t& last);
    // Draws the text into an image of 32-bit pixels, `stride` pixels a
    // row: its glyphs' pixels inside `clip` take the colour `rgb`, the rest
    // stays. The text's line has its top left corner at `top_left`.
    void draw(QRgb* pixels, qsizetype stride, const QRect& clip, QPoint top_left,
              std::string_view text, QRgb rgb);
    // The same with the text's line centred on `centre`.
    void draw_centred(QRgb* pixels, qsizetype stride, const QRect& clip, QPointF centre,
                      std::string_view text, QRgb rgb);

    TextFont(int32_t size, int32_t stretch);

  private:
    struct Glyph {
        bool loaded = false;
        int32_t left = 0, top = 0, width = 0, rows = 0;
        int32_t advance = 0;        // 1/64 pixel
        std::vector<uint8_t> inked; // rows x width, 1 where the glyph has ink
    };
    const Glyph& glyph(unsigned char c);
    // The text's advances summed, in 1/64 pixel.
    int64_t advance_64(std::string_view text);
    // Draws the text from x_64 (1/64 pixel) along the baseline.
    void paint(QRgb* pixels, qsizetype stride, const QRect& clip, int64_t x_64, int32_t baseline,
               std::string_view text, QRgb rgb);

    int32_t size_, stretch_;                 // pixel size; width in percent of the design
    int64_t ascent_64_ = 0, descent_64_ = 0; // as designed, 1/64 pixel
    int32_t ascent_ = 0, height_ = 0;
    std::array<Glyph, 256> glyphs_;
};

} // namespace nimbo

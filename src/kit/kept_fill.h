// What the fills of the current window's picture left in each pixel, kept
// so that a label's box can be cleared to the fill under it rather than to
// white: the colour of a solid band or of a gradient there. A hatched band
// keeps nothing (a label reads best on the background between hatching).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nimbo {

// Clears the box (image pixels, columns from the left and rows from the
// top, corners inclusive) of the current window to the fill under each
// pixel, and to `background_rgb` (WRGB packing) where no fill was drawn.
// False, and nothing done, when the picture keeps no fill.
bool clear_to_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t background_rgb);

// A new picture keeps no fill; so does a window cleared whole or of
// another size, or another window made current.
void forget_kept_fill();

// The kept fill of the current window's picture, for the fills that draw
// it: each pixel's entry in a list of colours (0 where none was drawn).
// A row is kept as its runs of one entry (a band covers many pixels), or
// pixel by pixel where it changes too often for runs to be smaller, so
// that the layer takes a small part of the picture's memory.
class FillLayer {
  public:
    // The layer of the current window's picture, begun when it has none;
    // null when no memory is left for one (the fill is then drawn without).
    static FillLayer* for_drawing();
    // The entry of a colour (QRgb), added to the list when new; 0 once the
    // list is full.
    uint16_t entry(uint32_t rgb);
    // The entries of image row r, to be changed in place and kept by
    // keep_row(r) before another row is opened.
    std::span<uint16_t> open_row(int32_t r) {
        read_row(r, open_);
        return open_;
    }
    void keep_row(int32_t r);
    // The entries of image row r, into `out` (the picture's width).
    void read_row(int32_t r, std::span<uint16_t> out) const;
    // The colour of an entry; `none` for 0.
    uint32_t colour(uint16_t e, uint32_t none) const { return e == 0 ? none : colours_[e]; }

    // Each row: empty where nothing is kept, `width_` entries where it is
    // kept pixel by pixel, else (end column, entry) pairs of its runs, the
    // last run ending at the width (fewer than width_ / 2 runs).
    std::size_t width_ = 0;
    std::vector<std::vector<uint16_t>> rows_;
    std::vector<uint16_t> open_;       // the row open for change
    std::vector<uint32_t> colours_{0}; // entry 0: no fill
};
} // namespace nimbo

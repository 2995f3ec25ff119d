// The parts of the picture in each window that a window over it (the
// "Animation Control" toolbar) keeps clear of besides its colour key: the
// title rows, the picture's drawing and the colour strip under it, and
// where within them the picture holds ink. The program notes them as it
// keeps a picture; they hold while the window keeps the size it had then.
#pragma once

#include <QRect>
#include <cstdint>
#include <utility>
#include <vector>

namespace nimbo {

// Where a picture holds ink, by square cells of kCell pixels from its top
// left: each cell blank, or inked in the title rows and colour strip, or
// inked in the drawing. The inked cells under a rectangle are counted from
// running sums, at once wherever the rectangle lies.
class InkCells {
  public:
    static constexpr int kCell = 8;
    enum Ink : uint8_t { kBlank = 0, kRows = 1, kDrawing = 2 };
    InkCells() = default;
    // `cells` holds columns x rows cells, row by row from the top.
    InkCells(int columns, int rows, const std::vector<uint8_t>& cells);
    bool empty() const { return columns_ == 0 || rows_ == 0; }
    // The inked cells that `r` (picture pixels) reaches into: those of the
    // title rows and colour strip, then those of the drawing.
    std::pair<long long, long long> under(const QRect& r) const;

  private:
    long long sum(const std::vector<int32_t>& table, int c0, int r0, int c1, int r1) const;
    int columns_ = 0, rows_ = 0;
    // Summed-area tables of (columns + 1) x (rows + 1): the inked cells of
    // each kind above and left of each corner.
    std::vector<int32_t> rows_ink_, drawing_ink_;
};

// The parts of a picture (image pixels, rows from the top): its title rows
// and colour strip, which a window over it leaves whole wherever it can,
// and its drawing, of which it covers as little as it can; and the ink
// they hold, where a window covers nothing of the picture.
struct PictureBoxes {
    std::vector<QRect> rows, drawings;
    InkCells ink;
    bool empty() const { return rows.empty() && drawings.empty(); }
};

// The parts of the picture in `window`, in place of those noted before.
void note_picture_boxes(int32_t window, PictureBoxes boxes);
// The parts noted for `window`; none once it changed size.
PictureBoxes picture_boxes(int32_t window);

} // namespace nimbo

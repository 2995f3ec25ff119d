// The parts of the picture in each window that a window over it (the
// "Animation Control" toolbar) keeps clear of besides its colour key: the
// title rows, the picture's drawing and the colour strip under it. The
// program notes them as it keeps a picture; they hold while the window
// keeps the size it had then.
#pragma once

#include <QRect>
#include <cstdint>
#include <vector>

namespace nimbo {

// The parts of a picture (image pixels, rows from the top): its title rows
// and colour strip, which a window over it leaves whole wherever it can,
// and its drawing, of which it covers as little as it can.
struct PictureBoxes {
    std::vector<QRect> rows, drawings;
    bool empty() const { return rows.empty() && drawings.empty(); }
};

// The parts of the picture in `window`, in place of those noted before.
void note_picture_boxes(int32_t window, PictureBoxes boxes);
// The parts noted for `window`; none once it changed size.
PictureBoxes picture_boxes(int32_t window);

} // namespace nimbo

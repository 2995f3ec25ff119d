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

// The parts of the picture in `window` (image pixels, rows from the top),
// in place of those noted before.
void note_picture_boxes(int32_t window, std::vector<QRect> boxes);
// The parts noted for `window`; none once it changed size.
std::vector<QRect> picture_boxes(int32_t window);

} // namespace nimbo

// Memory for whole-window pictures. A window's picture is replaced or
// copied (copy on write, after a kept picture shares it) a few times in
// every command line; fresh memory for each costs a page fault every
// 4 KiB. Their memory comes instead from blocks that are handed out again
// when a picture is dropped, backed by huge pages where the system gives
// them.
#pragma once

#include <QImage>

namespace nimbo {

// A picture of `width` x `height` pixels in `format`, its contents not set;
// a null image when it cannot be held in memory.
QImage new_picture(int32_t width, int32_t height, QImage::Format format);
// A copy of `picture` that shares nothing with it (null when no memory is
// left for it).
QImage copy_picture(const QImage& picture);

} // namespace nimbo

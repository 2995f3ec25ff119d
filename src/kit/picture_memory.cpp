#include "kit/picture_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kit/allocator.h"

namespace nimbo {
namespace {

// Blocks below this size are left to the heap.
constexpr std::size_t kSmallest = std::size_t(1) << 20;

KeptBlocks& kept_blocks() {
    // Memory kept for the next picture, which fills it: needs no reset.
    static KeptBlocks* kept = new KeptBlocks(4); // lives past the pictures freed at exit
    return *kept;
}

struct Block {
    void* data;
    std::size_t bytes;
};

void give_back(void* info) {
    auto* block = static_cast<Block*>(info);
    kept_blocks().give_back(block->data, block->bytes);
    delete block;
}

} // namespace

QImage new_picture(int32_t width, int32_t height, QImage::Format format) {
    const int32_t bits = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype line = ((qsizetype(width) * bits + 31) >> 5) << 2; // Qt's own alignment
    const std::size_t bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(height);
    // Rows whose bits overflow Qt's arithmetic make no image (and take no
    // memory).
    if (bits > 0 && width > (std::numeric_limits<int>::max() - 31) / bits) return QImage();
    if (width <= 0 || height <= 0 || bits <= 8 || bytes < kSmallest)
        return QImage(width, height, format);
    void* data = kept_blocks().take(bytes);
    if (!data) return QImage(width, height, format);
    return QImage(static_cast<uchar*>(data), width, height, line, format, give_back,
                  new Block{data, bytes});
}

QImage copy_picture(const QImage& picture) {
    if (picture.isNull()) return picture;
    QImage out = new_picture(picture.width(), picture.height(), picture.format());
    if (out.isNull()) return out; // no memory for it
    if (out.bytesPerLine() == picture.bytesPerLine())
        std::memcpy(out.bits(), picture.constBits(),
                    static_cast<std::size_t>(picture.sizeInBytes()));
    else
        for (int32_t y = 0; y < picture.height(); ++y)
            std::memcpy(
                out.scanLine(y), picture.constScanLine(y),
                static_cast<std::size_t>(std::min(out.bytesPerLine(), picture.bytesPerLine())));
    out.setColorTable(picture.colorTable());
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    out.setDevicePixelRatio(picture.devicePixelRatio());
    return out;
}

} // namespace nimbo

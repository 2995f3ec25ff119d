#include "kit/picture_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "kit/allocator.h"

namespace nimbo {
namespace {

// Blocks below this size are left to the heap.
constexpr std::size_t kSmallest = std::size_t(1) << 20;
// Free blocks kept for reuse; more are given back to the system.
constexpr std::size_t kKeptFree = 4;

struct Block {
    void* data;
    std::size_t size;
};

struct Pool {
    std::mutex lock;
    std::vector<Block> free;
};

Pool& pool() {
    // Memory kept for the next picture, which fills it: needs no reset.
    static Pool* p = new Pool; // lives past the pictures freed at exit
    return *p;
}

Block take_block(std::size_t bytes) {
    const std::size_t size = huge_block_size(bytes);
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> guard(p.lock);
        for (auto it = p.free.begin(); it != p.free.end(); ++it)
            if (it->size == size) {
                const Block b = *it;
                p.free.erase(it);
                return b;
            }
    }
    return {map_huge_block(size), size};
}

void give_back(void* info) {
    auto* block = static_cast<Block*>(info);
    Pool& p = pool();
    {
        std::lock_guard<std::mutex> guard(p.lock);
        if (p.free.size() < kKeptFree) {
            p.free.push_back(*block);
            delete block;
            return;
        }
    }
    unmap_huge_block(block->data, block->size);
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
    const Block b = take_block(bytes);
    if (!b.data) return QImage(width, height, format);
    return QImage(static_cast<uchar*>(b.data), width, height, line, format, give_back,
                  new Block(b));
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

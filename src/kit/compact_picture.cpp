#include "kit/compact_picture.h"

#include <algorithm>
#include <cstring>

#include "kit/picture_memory.h"

namespace nimbo {
namespace {

constexpr uint32_t kLongestRun = 0xffff;

// Four pixels in one vector register.
typedef uint32_t Lanes __attribute__((vector_size(16)));

bool any(Lanes v) {
    uint64_t words[2];
    std::memcpy(words, &v, sizeof words);
    return (words[0] | words[1]) != 0;
}

Lanes lanes_at(const uint32_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many of the first `count` pixels are of colour `c`, counted sixteen
// and then four at a time (short by less than four).
int32_t same_pixels(const uint32_t* p, int32_t count, uint32_t c) {
    const Lanes colour = {c, c, c, c};
    int32_t n = 0;
    for (; n + 16 <= count; n += 16)
        if (any((lanes_at(p + n) ^ colour) | (lanes_at(p + n + 4) ^ colour) |
                (lanes_at(p + n + 8) ^ colour) | (lanes_at(p + n + 12) ^ colour)))
            break;
    for (; n + 4 <= count; n += 4)
        if (any(lanes_at(p + n) ^ colour)) break;
    return n;
}

} // namespace

std::optional<CompactPicture> CompactPicture::from(const QImage& picture) {
    if (picture.isNull() || picture.depth() != 32) return std::nullopt;
    const int32_t width = picture.width(), height = picture.height();
    const std::size_t bytes_per_run = sizeof(uint32_t) + sizeof(uint16_t);
    const std::size_t most_runs = std::max<std::size_t>(
        1, static_cast<std::size_t>(picture.sizeInBytes()) / 8 / bytes_per_run);
    CompactPicture out;
    out.size_ = picture.size();
    out.format_ = picture.format();
    out.dots_x_ = picture.dotsPerMeterX();
    out.dots_y_ = picture.dotsPerMeterY();
    auto& colours = out.colours_;
    auto& lengths = out.lengths_;
    uint32_t colour = 0, length = 0; // the run being read
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        int32_t x = 0;
        while (x < width) {
            const uint32_t c = row[x];
            int32_t end = x + 1;
            end += same_pixels(row + end, width - end, c);
            while (end < width && row[end] == c)
                ++end;
            if (c != colour || length == 0) {
                if (length) {
                    colours.push_back(colour);
                    lengths.push_back(static_cast<uint16_t>(length));
                }
                colour = c;
                length = 0;
            }
            length += static_cast<uint32_t>(end - x);
            while (length > kLongestRun) {
                colours.push_back(colour);
                lengths.push_back(static_cast<uint16_t>(kLongestRun));
                length -= kLongestRun;
            }
            if (colours.size() >= most_runs) return std::nullopt;
            x = end;
        }
    }
    if (length) {
        colours.push_back(colour);
        lengths.push_back(static_cast<uint16_t>(length));
    }
    colours.shrink_to_fit();
    lengths.shrink_to_fit();
    return out;
}

void CompactPicture::write_into(QImage& into) const {
    const int32_t width = size_.width();
    int32_t y = 0, x = 0;
    auto* row = reinterpret_cast<uint32_t*>(into.scanLine(0));
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const uint32_t c = colours_[i];
        int32_t left = lengths_[i];
        while (left > 0) {
            const int32_t n = std::min(left, width - x);
            std::fill_n(row + x, n, c);
            left -= n;
            x += n;
            if (x == width && ++y < size_.height()) {
                row = reinterpret_cast<uint32_t*>(into.scanLine(y));
                x = 0;
            }
        }
    }
}

QImage CompactPicture::picture() const {
    QImage out = new_picture(size_.width(), size_.height(), format_);
    write_into(out);
    out.setDotsPerMeterX(dots_x_);
    out.setDotsPerMeterY(dots_y_);
    return out;
}

} // namespace nimbo

#include "kit/compact_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "kit/picture_memory.h"

namespace nimbo {
namespace {

constexpr uint32_t kLongestRun = 0xffff;

// Bit k set where pixel k of the sixteen from `p` differs from the one
// before it (p[-1] is read).
unsigned changes16(const uint32_t* p) {
    unsigned m = 0;
#ifdef __SSE2__
    for (int32_t k = 0; k < 16; k += 4) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
        const auto same =
            static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(here, before))));
        m |= (~same & 0xfu) << k;
    }
#else
    for (int32_t k = 0; k < 16; ++k)
        m |= static_cast<unsigned>(p[k] != p[k - 1]) << k;
#endif
    return m;
}

} // namespace

std::optional<CompactPicture> CompactPicture::from(const QImage& picture, QRect part) {
    if (picture.isNull() || picture.depth() != 32) return std::nullopt;
    part = part.isNull() ? picture.rect() : part.intersected(picture.rect());
    if (part.isEmpty()) return std::nullopt;
    const int32_t width = part.width(), height = part.height();
    const auto row_of = [&](int32_t y) {
        return reinterpret_cast<const uint32_t*>(picture.constScanLine(part.top() + y)) +
               part.left();
    };
    const std::size_t most_runs = std::max<std::size_t>(
        1, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(uint32_t) /
               8 / (sizeof(uint32_t) + sizeof(uint16_t)));
    CompactPicture out;
    out.size_ = part.size();
    out.format_ = picture.format();
    out.dots_x_ = picture.dotsPerMeterX();
    out.dots_y_ = picture.dotsPerMeterY();
    out.colours_.reset(static_cast<uint32_t*>(std::malloc(most_runs * sizeof(uint32_t))));
    out.lengths_.reset(static_cast<uint16_t*>(std::malloc(most_runs * sizeof(uint16_t))));
    if (!out.colours_ || !out.lengths_) return std::nullopt;
    uint32_t* const colours = out.colours_.get();
    uint16_t* const lengths = out.lengths_.get();
    std::size_t n = 0; // runs written
    // The run being read: its colour and the pixels of it before `start` of
    // the row being read.
    uint32_t colour = row_of(0)[0];
    uint32_t length = 0;
    int32_t start = 0;
    // Ends the run being read before pixel `x` of the row; false when the
    // runs would take too much memory.
    const auto end_run = [&](int32_t x) {
        length += static_cast<uint32_t>(x - start);
        start = x;
        for (; length > 0; ++n) {
            if (n == most_runs) return false;
            const uint32_t part = std::min(length, kLongestRun);
            colours[n] = colour;
            lengths[n] = static_cast<uint16_t>(part);
            length -= part;
        }
        return true;
    };
    // The row before was of one colour: a row the same as it (a blank
    // picture's, a blank margin's) goes on with the run, compared whole.
    bool last_plain = false;
    const auto row_bytes = static_cast<std::size_t>(width) * sizeof(uint32_t);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = row_of(y);
        start = 0;
        if (last_plain && std::memcmp(row, row_of(y - 1), row_bytes) == 0) {
            length += static_cast<uint32_t>(width);
            continue;
        }
        if (row[0] != colour) {
            if (!end_run(0)) return std::nullopt;
            colour = row[0];
        }
        // Sixteen pixels at a time, each change of colour from its bit.
        int32_t x = 1;
        for (; x + 16 <= width; x += 16)
            for (unsigned m = changes16(row + x); m; m &= m - 1) {
                const int32_t at = x + std::countr_zero(m);
                if (!end_run(at)) return std::nullopt;
                colour = row[at];
            }
        for (; x < width; ++x)
            if (row[x] != row[x - 1]) {
                if (!end_run(x)) return std::nullopt;
                colour = row[x];
            }
        last_plain = start == 0; // no change of colour in the row
        length += static_cast<uint32_t>(width - start);
    }
    start = 0;
    if (!end_run(0)) return std::nullopt;
    // Cut to the runs written: in place, nothing is copied.
    const std::size_t kept = std::max<std::size_t>(n, 1);
    if (void* p = std::realloc(out.colours_.get(), kept * sizeof(uint32_t))) {
        out.colours_.release();
        out.colours_.reset(static_cast<uint32_t*>(p));
    }
    if (void* p = std::realloc(out.lengths_.get(), kept * sizeof(uint16_t))) {
        out.lengths_.release();
        out.lengths_.reset(static_cast<uint16_t*>(p));
    }
    out.runs_ = n;
    return out;
}

void CompactPicture::write_into(QImage& into) const {
    // A picture that could not be held in memory is left empty.
    if (into.isNull() || into.size() != size_) return;
    const int32_t width = size_.width();
    if (into.bytesPerLine() == qsizetype(width) * qsizetype(sizeof(uint32_t))) {
        // The rows one after another: the runs as one line of pixels,
        // eight pixels written at a time; what one run writes beyond its
        // end the next writes over.
        uint32_t* p = reinterpret_cast<uint32_t*>(into.bits());
        uint32_t* const end = p + qsizetype(width) * size_.height();
        for (std::size_t i = 0; i < runs_; ++i) {
            const uint32_t c = colours_[i];
            const uint32_t n = lengths_[i];
            if (end - p >= qsizetype(n) + 8)
                for (uint32_t k = 0; k < n; k += 8)
                    for (uint32_t j = 0; j < 8; ++j)
                        p[k + j] = c;
            else
                std::fill_n(p, n, c);
            p += n;
        }
        return;
    }
    write_at(reinterpret_cast<uint32_t*>(into.bits()), into.bytesPerLine() / 4, 0, 0);
}

void CompactPicture::write_at(uint32_t* bits, qsizetype stride, int32_t x0, int32_t y0) const {
    const int32_t width = size_.width();
    int32_t y = 0, x = 0;
    uint32_t* row = bits + y0 * stride + x0;
    for (std::size_t i = 0; i < runs_; ++i) {
        const uint32_t c = colours_[i];
        int32_t left = lengths_[i];
        while (left > 0) {
            const int32_t n = std::min(left, width - x);
            std::fill_n(row + x, n, c);
            left -= n;
            x += n;
            if (x == width && ++y < size_.height()) {
                row += stride;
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

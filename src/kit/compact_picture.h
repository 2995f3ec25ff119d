// Pictures held as runs of one colour. The pictures the program keeps for
// itself (the map background, a panel's last picture) are mostly long runs:
// held so they take a small part of a whole picture's memory, and the window
// they were taken from goes on drawing in its own pixels instead of copying
// them first.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace nimbo {

class CompactPicture {
  public:
    // `picture` (or the part of it inside it, where one is given) as runs;
    // nothing when its pixels are not of 32 bits or its runs would take
    // more than an eighth of its memory (a picture of many colours, a
    // satellite image: the scan stops there).
    static std::optional<CompactPicture> from(const QImage& picture, QRect part = {});

    QSize size() const { return size_; }
    QImage::Format format() const { return format_; }
    // Writes every pixel of the picture into `into`, a picture of the same
    // size and format.
    void write_into(QImage& into) const;
    // Writes every pixel of the picture into the pixel rows of `bits`,
    // `stride` pixels apart, its corner at column x and row y (the picture
    // must fit there).
    void write_at(uint32_t* bits, qsizetype stride, int32_t x, int32_t y) const;
    // The whole picture again.
    QImage picture() const;
    // The memory the runs take.
    std::size_t bytes() const { return runs_ * (sizeof(uint32_t) + sizeof(uint16_t)); }

  private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    QSize size_;
    QImage::Format format_ = QImage::Format_Invalid;
    int32_t dots_x_ = 0, dots_y_ = 0; // per metre
    // Run i: lengths_[i] pixels of colours_[i], left to right and row after
    // row (a run goes on into the next row). Taken at the most the runs may
    // take and cut to what they do take, in place.
    std::size_t runs_ = 0;
    std::unique_ptr<uint32_t[], Free> colours_;
    std::unique_ptr<uint16_t[], Free> lengths_;
};

} // namespace nimbo

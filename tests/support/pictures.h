// Comparing two pictures pixel by pixel.
#pragma once

#include <QImage>

namespace nimbo::testing {

// The number of pixels in which `a` and `b` differ; -1 when their sizes do.
inline int pixels_apart(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace nimbo::testing

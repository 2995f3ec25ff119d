#include "maps/outline_lines.h"

#include <cmath>
#include <vector>

namespace nimbo {

void OutlineLines::record(std::span<const RawOutlinePoint> points, const OutlineForm& form) {
    const auto n = static_cast<int32_t>(points.size());
    for (int32_t i = 1; i <= n; ++i) {
        const OutlinePoint p = decode_outline_point(points[static_cast<std::size_t>(i - 1)], form);
        if (!p.last && !(nth_ == 1 || i % nth_ == 1 || i == n || r_ == 1)) continue;
        r_ = p.last ? 1 : 0;
        float x = 0, y = 0;
        to_plot_(p.lat, p.lon, x, y);
        point(x, y);
    }
}

bool OutlineLines::file(const std::filesystem::path& path, const OutlineForm& form) {
    OutlineReader reader;
    if (!reader.open(path, form)) return false;
    start_file();
    std::vector<RawOutlinePoint> points;
    while (reader.next(points))
        record(points, form);
    return true;
}

void OutlineLines::point(float x, float y) {
    x_[static_cast<std::size_t>(q_)] = x;
    y_[static_cast<std::size_t>(q_)] = y;
    if (q_ == 1) {
        b_ = r_;
        q_ = 2;
        return;
    }
    const auto q = static_cast<std::size_t>(q_);
    if (b_ != 1 && std::fabs(x_[q] - x_[q - 1]) > 0.6f) {
        // A jump: the new point is given up and the one before it becomes
        // the current point, ending its polyline.
        r_ = 1;
        if (--q_ == 1) {
            b_ = 1;
            q_ = 2;
            return;
        }
    }
    if (q_ == kHeld) r_ = 1;
    if (outside()) {
        b_ = 1;
        flush();
    } else if (b_ == 0) {
        b_ = r_;
        ++q_;
    } else {
        flush();
    }
}

bool OutlineLines::outside() const {
    const auto q = static_cast<std::size_t>(q_);
    const float x1 = x_[q - 1], y1 = y_[q - 1], x2 = x_[q], y2 = y_[q];
    return (x1 > 1 && x2 > 1) || (x1 < 0 && x2 < 0) || (y1 > 1 && y2 > 1) || (y1 < 0 && y2 < 0) ||
           (x1 > 1 && x2 < 0) || (x1 < 0 && x2 > 1) || (y1 > 1 && y2 < 0) || (y1 < 0 && y2 > 1);
}

void OutlineLines::flush() {
    if (q_ > 2) {
        // A buffer starting exactly at the plot's corner is kept as it is.
        if (x_[1] == 0 && y_[1] == 0) return;
        pen_(x_[1], y_[1], 3);
        for (int32_t k = 2; k < q_; ++k)
            pen_(x_[static_cast<std::size_t>(k)], y_[static_cast<std::size_t>(k)], 2);
    }
    if (r_ == 0) {
        x_[1] = x_[static_cast<std::size_t>(q_)];
        y_[1] = y_[static_cast<std::size_t>(q_)];
        q_ = 2;
        b_ = 0;
    } else {
        q_ = 1;
        b_ = 0;
        r_ = 0;
    }
}

} // namespace nimbo

#include "maps/outline_lines.h"

#include <cmath>
#include <vector>

namespace nimbo {

void OutlineLines::record(std::span<const RawOutlinePoint> points, const OutlineForm& form) {
    const std::size_t n = points.size();
    const auto due = [&](std::size_t k) { // k counts from 1
        const auto i = static_cast<int32_t>(k);
        return nth_ == 1 || i % nth_ == 1 || k == n;
    };
    // The points drawn unless the line's state says otherwise (a point after
    // a jump or a full buffer): converted together.
    last_.resize(n);
    plotted_.assign(n, 0);
    px_.resize(n);
    py_.resize(n);
    lat_.clear();
    lon_.clear();
    at_.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const OutlinePoint p = decode_outline_point(points[k], form);
        last_[k] = p.last ? 1 : 0;
        const bool after_last = k > 0 ? last_[k - 1] != 0 : r_ == 1;
        if (!p.last && !due(k + 1) && !after_last) continue;
        lat_.push_back(p.lat);
        lon_.push_back(p.lon);
        at_.push_back(k);
    }
    const std::size_t m = at_.size();
    gx_.resize(m);
    gy_.resize(m);
    if (m > 0) to_plot_(lat_, lon_, gx_, gy_);
    for (std::size_t j = 0; j < m; ++j) {
        px_[at_[j]] = gx_[j];
        py_[at_[j]] = gy_[j];
        plotted_[at_[j]] = 1;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (last_[k] == 0 && !(due(k + 1) || r_ == 1)) continue;
        r_ = last_[k];
        if (plotted_[k] == 0) {
            const OutlinePoint p = decode_outline_point(points[k], form);
            float lat = p.lat, lon = p.lon;
            to_plot_({&lat, 1}, {&lon, 1}, {&px_[k], 1}, {&py_[k], 1});
        }
        point(px_[k], py_[k]);
    }
}

namespace {

// The points of a record that lie on the globe; one beyond it is left out
// (counted in `beyond`) and the point before it ends its polyline. The
// mark that opens a file of ten-thousandths stays (`first`: the record is
// the file's first).
void keep_on_globe(std::vector<RawOutlinePoint>& points, const OutlineForm& form, bool first,
                   std::size_t& beyond) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const RawOutlinePoint raw = points[k];
        const OutlinePoint p = decode_outline_point(raw, form);
        const bool mark = first && k == 0 && raw.lat == kFineFileMark;
        if (mark || (std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 360)) {
            points[n++] = raw;
            continue;
        }
        ++beyond;
        if (n > 0 && !decode_outline_point(points[n - 1], form).last) {
            int32_t& lat = points[n - 1].lat;
            lat = lat >= 0 ? lat + form.offset : lat - form.offset;
        }
    }
    points.resize(n);
}

} // namespace

bool OutlineLines::file(const std::filesystem::path& path, const OutlineForm& form) {
    OutlineReader reader;
    if (!reader.open(path, form)) return false;
    start_file();
    read_ = beyond_ = 0;
    std::vector<RawOutlinePoint> points;
    for (bool first = true; reader.next(points); first = false) {
        read_ += points.size();
        keep_on_globe(points, form, first, beyond_);
        record(points, form);
    }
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

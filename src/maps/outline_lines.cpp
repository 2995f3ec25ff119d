#include "maps/outline_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nimbo {

void OutlineLines::decode(std::span<const RawOutlinePoint> points, const OutlineForm& form,
                          std::vector<Stored>& out, bool on_globe, bool first) {
    out.clear();
    for (std::size_t k = 0; k < points.size(); ++k) {
        const RawOutlinePoint raw = points[k];
        const OutlinePoint p = decode_outline_point(raw, form);
        // The mark that opens a file of ten-thousandths stays.
        const bool mark = first && k == 0 && raw.lat == kFineFileMark;
        if (!on_globe || mark || (std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 360)) {
            out.push_back({p.lat, p.lon, p.last, false});
            continue;
        }
        // Beyond the globe: left out, the point before it ends its polyline.
        ++beyond_globe_;
        if (!out.empty()) out.back().last = true;
    }
    const std::size_t n = out.size();
    for (std::size_t k = 0; k < n; ++k) {
        const auto i = static_cast<int32_t>(k + 1);
        out[k].due = nth_ == 1 || i % nth_ == 1 || k + 1 == n;
    }
}

void OutlineLines::record(std::span<const RawOutlinePoint> points, const OutlineForm& form) {
    decode(points, form, stored_, false, false);
    run(stored_);
}

void OutlineLines::run(std::span<const Stored> points) {
    const std::size_t n = points.size();
    // The points drawn unless the line's state says otherwise (a point after
    // a jump or a full buffer): converted together.
    plotted_.assign(n, 0);
    px_.resize(n);
    py_.resize(n);
    lat_.clear();
    lon_.clear();
    at_.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const Stored& p = points[k];
        const bool after_last = k > 0 ? points[k - 1].last : r_ == 1;
        if (!p.last && !p.due && !after_last) continue;
        lat_.push_back(p.lat);
        lon_.push_back(p.lon);
        at_.push_back(k);
    }
    const std::size_t m = at_.size();
    gx_.resize(m);
    gy_.resize(m);
    if (m > 0) to_plot_(lat_, lon_, gx_, gy_);
    converted_ += m;
    for (std::size_t j = 0; j < m; ++j) {
        px_[at_[j]] = gx_[j];
        py_[at_[j]] = gy_[j];
        plotted_[at_[j]] = 1;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (!points[k].last && !(points[k].due || r_ == 1)) continue;
        r_ = points[k].last ? 1 : 0;
        if (plotted_[k] == 0) {
            float lat = points[k].lat, lon = points[k].lon;
            to_plot_({&lat, 1}, {&lon, 1}, {&px_[k], 1}, {&py_[k], 1});
            ++converted_;
        }
        point(px_[k], py_[k]);
    }
}

void OutlineLines::polyline(std::span<const Stored> points) {
    if (!passed_unconverted(points)) run(points);
}

// A polyline whose every point lies beyond the sides (every x off 0..1, or
// every y) draws nothing of its own: each of its segments is outside. The
// first point it takes draws what the line held before it, and at its
// marked end the line stands either cleared or after a jump, the one
// difference for the points that follow (the next polyline's first point
// taken whatever the thinning). That end is read off its last points: from
// one of its last due points, whether or not that one jumped, the rules run
// on to the end converting only those; where the two ways end alike, the
// polyline is passed without converting the rest.
bool OutlineLines::passed_unconverted(std::span<const Stored> points) {
    if (!beyond_ || points.empty()) return false;
    // The held points of the line before: a buffer at the plot's corner
    // is never drawn, and holds every point after it.
    if (q_ > 2 && x_[1] == 0 && y_[1] == 0) return false;
    nav::EarthBox box{points[0].lat, points[0].lat, points[0].lon, points[0].lon};
    for (const Stored& p : points) {
        box.lat0 = std::min(box.lat0, p.lat);
        box.lat1 = std::max(box.lat1, p.lat);
        box.lon0 = std::min(box.lon0, p.lon);
        box.lon1 = std::max(box.lon1, p.lon);
    }
    const std::size_t end = points.size() - 1;
    const bool ended = points[end].last;
    // The first point taken; the rules converge on the end from the due
    // points after it.
    std::size_t first = 0;
    if (r_ != 1)
        while (first < end && !points[first].due && !points[first].last)
            ++first;
    std::vector<std::size_t>& due = at_;
    due.clear();
    if (ended)
        for (std::size_t k = end; k-- > first + 1 && due.size() < kDueTried;)
            if (points[k].due) due.push_back(k);
    if (ended && due.empty()) return false;
    if (!beyond_(box)) return false;

    // How the line stands after the end: cleared (false) or after a jump.
    bool jumped = false;
    float jx = 0, jy = 0;
    if (ended) {
        // The points from a due point to the end, converted as they are
        // needed.
        px_.resize(points.size());
        py_.resize(points.size());
        std::size_t have = end + 1;
        const auto convert_from = [&](std::size_t at) {
            if (at >= have) return;
            const std::size_t n = have - at;
            lat_.resize(n);
            lon_.resize(n);
            for (std::size_t k = 0; k < n; ++k) {
                lat_[k] = points[at + k].lat;
                lon_[k] = points[at + k].lon;
            }
            to_plot_(lat_, lon_, {px_.data() + at, n}, {py_.data() + at, n});
            converted_ += n;
            have = at;
        };
        // The rules from a due point on, each segment outside: `b` after a
        // jump, `q` 1 when cleared. Whether the due point itself jumped is
        // told by those before it; where it makes no difference to the end,
        // the end is known.
        const auto run_on = [&](std::size_t at, bool due_jumped) {
            int32_t q = 2, b = due_jumped ? 1 : 0, r = due_jumped ? 1 : 0;
            float x1 = px_[at];
            for (std::size_t k = at + 1; k <= end; ++k) {
                const Stored& p = points[k];
                if (!p.last && !(p.due || r == 1)) continue;
                r = p.last ? 1 : 0;
                const float x2 = px_[k];
                if (q == 1) {
                    x1 = x2;
                    b = r;
                    q = 2;
                } else if (b != 1 && std::fabs(x2 - x1) > 0.6f) {
                    r = 1;
                    b = 1;
                } else if (r == 0) {
                    x1 = x2;
                    b = 0;
                } else {
                    q = 1;
                    b = 0;
                    r = 0;
                }
            }
            return q == 2;
        };
        const auto known = std::find_if(due.begin(), due.end(), [&](std::size_t at) {
            convert_from(at);
            return run_on(at, false) == run_on(at, true);
        });
        if (known == due.end()) return false;
        jumped = run_on(*known, false);
        jx = px_[end];
        jy = py_[end];
    }
    // The first point taken draws the held points, as flush does.
    if (q_ > 2) {
        pen_(x_[1], y_[1], 3);
        for (int32_t k = 2; k < q_; ++k)
            pen_(x_[static_cast<std::size_t>(k)], y_[static_cast<std::size_t>(k)], 2);
    }
    if (jumped) {
        x_[1] = jx;
        y_[1] = jy;
        q_ = 2;
        b_ = 1;
        r_ = 1;
    } else {
        q_ = 1;
        b_ = 0;
        r_ = 0;
    }
    return true;
}

bool OutlineLines::file(const std::filesystem::path& path, const OutlineForm& form) {
    OutlineReader reader;
    if (!reader.open(path, form)) return false;
    start_file();
    read_ = beyond_globe_ = converted_ = 0;
    line_.clear();
    std::vector<RawOutlinePoint> points;
    for (bool first = true; reader.next(points); first = false) {
        read_ += points.size();
        decode(points, form, stored_, true, first);
        // Polylines run on from record to record.
        for (const Stored& p : stored_) {
            line_.push_back(p);
            if (!p.last) continue;
            polyline(line_);
            line_.clear();
        }
    }
    if (!line_.empty()) polyline(line_);
    line_.clear();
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

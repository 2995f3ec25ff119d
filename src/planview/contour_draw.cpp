#include "planview/contour_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/text/strings.h"
#include "graphics/attributes.h"
#include "graphics/pen.h"
#include "graphics/polyline.h"
#include "graphics/stroke_text.h"
#include "graphics/strokes.h"
#include "kit/surface.h"
#include "planview/plot_positions.h"
#include "planview/value_glyphs.h"

namespace nimbo {

namespace {

struct Point {
    double x = 0, y = 0;
};

// Running sums over the last points of a path (a ring of at most 101).
class Window {
  public:
    explicit Window(int32_t size) : size_(size) {}
    int32_t count() const { return count_; }
    bool full() const { return count_ == size_; }
    void add(Point p) {
        ring_[static_cast<std::size_t>((head_ + count_) % kRing)] = p;
        ++count_;
        sx_ += p.x;
        sy_ += p.y;
    }
    void drop_oldest() {
        const Point& p = ring_[static_cast<std::size_t>(head_)];
        sx_ -= p.x;
        sy_ -= p.y;
        head_ = (head_ + 1) % kRing;
        --count_;
    }
    Point newest() const { return ring_[static_cast<std::size_t>((head_ + count_ - 1) % kRing)]; }
    Point mean() const {
        if (count_ == 1) return newest();
        return {sx_ / count_, sy_ / count_};
    }

  private:
    static constexpr int32_t kRing = 101;
    std::array<Point, kRing> ring_{};
    int32_t size_, head_ = 0, count_ = 0;
    double sx_ = 0, sy_ = 0;
};

// The pen of one line: solid and dotted lines go to the pen layer, dashed
// ones are collected in pixels and drawn through the line layer.
class LinePen {
  public:
    explicit LinePen(const ContourStyle& s) : s_(s) {}
    ~LinePen() { flush(false); }
    LinePen(const LinePen&) = delete;
    LinePen& operator=(const LinePen&) = delete;

    void to(double x, double y, bool move) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const int32_t pen = move ? 3 : 2;
        if (s_.pattern <= 1) {
            if (MODBLK.recording_state > 3) PLOTMP(fx, fy, pen);
            PLOT(fx, fy, pen);
            return;
        }
        int32_t ix = 0, iy = 0;
        IGrUnitsToPixels(fx, fy, ix, iy);
        if (move) flush(false);
        px_.push_back(static_cast<float>(ix));
        py_.push_back(static_cast<float>(iy));
    }
    // Draws what is collected; the last point stays as the start of what
    // follows when the line goes on.
    void flush(bool goes_on) {
        if (px_.size() >= 2) {
            int32_t st = 0;
            DLINE(px_, py_, st);
        }
        if (goes_on && !px_.empty()) {
            px_.erase(px_.begin(), px_.end() - 1);
            py_.erase(py_.begin(), py_.end() - 1);
        } else {
            px_.clear();
            py_.clear();
        }
    }

  private:
    const ContourStyle& s_;
    std::vector<float> px_, py_;
};

} // namespace

void write_contour_label(double x, double y, const ContourLevel& level, const ContourStyle& s) {
    const LabelText t = label_text(level, s);
    const float W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    const float lx = static_cast<float>(x) - 0.5f * t.width / W;
    const float ly = static_cast<float>(y) - 0.5f * t.height / H;
    if (t.stroked) PLTDIG(lx, ly, static_cast<float>(level.shown), s.label_size, 0);
    if (t.text.empty()) return;
    int32_t ix = 0, iy = 0, st = 0;
    IGrUnitsToPixels(lx, ly, ix, iy);
    GSLINE(1, 1, 0, 2, st);
    if (s.pattern == 1) IGrLineType(0);
    std::string text = t.text;
    DTEXT(0, static_cast<float>(ix), static_cast<float>(iy), text,
          static_cast<int32_t>(text.size()), 0, 0, 0, st);
    if (s.pattern == 1) IGrLineType(1);
    if (s.pattern > 0) GSLINE(s.dash_type, 1, 0, 2, st);
}

namespace {

// The part [t0, t1] of the segment a-b inside the box; false when none.
bool inside_part(PlotPoint a, PlotPoint b, const PlotBox& g, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double d[2] = {b.x - a.x, b.y - a.y}, p[2] = {a.x, a.y};
    const double lo[2] = {g.x0, g.y0}, hi[2] = {g.x1, g.y1};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        double u = (lo[k] - p[k]) / d[k], v = (hi[k] - p[k]) / d[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 >= t1) return false;
    }
    return true;
}

// The path: each segment cut into max(K, its length / 0.1) equal steps.
std::vector<Point> path_of(const std::vector<float>& x, const std::vector<float>& y, int32_t K) {
    std::vector<Point> path;
    path.push_back({x[0], y[0]});
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
        const double dx = static_cast<double>(x[k + 1]) - x[k];
        const double dy = static_cast<double>(y[k + 1]) - y[k];
        const int32_t steps =
            std::max(K, static_cast<int32_t>((std::fabs(dx) + std::fabs(dy)) / 0.1 + 0.5));
        for (int32_t j = 1; j < steps; ++j)
            path.push_back({x[k] + dx * j / steps, y[k] + dy * j / steps});
        path.push_back({x[k + 1], y[k + 1]});
    }
    return path;
}

} // namespace

int32_t contour_dash_type(int32_t pattern) {
    static constexpr std::array<int32_t, 10> kTypes{10, 2, 5, 7, 3, 4, 6, 7, 9, 8};
    if (pattern >= 1 && pattern <= 10) return kTypes[static_cast<std::size_t>(pattern - 1)];
    return 1;
}

std::vector<PlotPoint> smoothed_contour_line(const ContourLine& line, int32_t nx, int32_t ny,
                                             const ContourStyle& style) {
    std::vector<PlotPoint> out;
    const std::size_t n = std::min(line.x.size(), line.y.size());
    if (n < 3) return out;
    std::vector<float> x(line.x.begin(), line.x.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<float> y(line.y.begin(), line.y.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        x[i] -= 1;
        y[i] -= 1;
    }
    CTRANS(x, y, static_cast<int32_t>(n), nx, ny);
    const bool closed = !line.from_border && std::fabs(x[0] - x[n - 1]) <= 0.01f &&
                        std::fabs(y[0] - y[n - 1]) <= 0.01f;

    const int32_t sm = style.sm;
    const int32_t w = 2 * sm + 1;
    const std::vector<Point> path = path_of(x, y, n >= 6 ? 2 : sm);
    const auto put = [&out](Point p) { out.push_back({p.x, p.y}); };
    Window win(w);

    if (!closed) {
        put(path[0]);
        win.add(path[0]);
        for (std::size_t j = 1; j < path.size(); ++j) {
            // While the window fills every mean is drawn but the one that
            // fills it; then each new point replaces the oldest.
            const bool was_full = win.full();
            if (was_full) win.drop_oldest();
            win.add(path[j]);
            if (was_full || !win.full()) put(win.mean());
        }
        while (win.count() > 1) {
            win.drop_oldest();
            put(win.mean());
        }
        return out;
    }

    for (const Point& p : path) {
        if (win.full()) win.drop_oldest();
        win.add(p);
        if (win.full()) put(win.mean());
    }
    if (out.empty()) return out;
    // Round once more over the first segments, so that the ring closes.
    const Point last = path.back();
    for (std::size_t j = 1, more = 0; more < static_cast<std::size_t>(w) && j < path.size();
         ++j, ++more) {
        win.drop_oldest();
        win.add({last.x + (path[j].x - path[0].x), last.y + (path[j].y - path[0].y)});
        put(win.mean());
    }
    return out;
}

void draw_contour_points(std::span<const PlotPoint> points, const ContourStyle& style,
                         std::span<const PlotBox> gaps) {
    if (points.empty()) return;
    LinePen pen(style);
    pen.to(points[0].x, points[0].y, true);
    bool at = true; // the pen stands at the last point
    for (std::size_t k = 1; k < points.size(); ++k) {
        const PlotPoint a = points[k - 1], b = points[k];
        const bool clear = std::none_of(gaps.begin(), gaps.end(), [&](const PlotBox& g) {
            double t0 = 0, t1 = 1;
            return inside_part(a, b, g, t0, t1);
        });
        if (clear) {
            if (!at) pen.to(a.x, a.y, true);
            pen.to(b.x, b.y, false);
            at = true;
            continue;
        }
        // The parts of the segment outside every gap.
        std::vector<std::pair<double, double>> keep{{0.0, 1.0}};
        for (const PlotBox& g : gaps) {
            double t0 = 0, t1 = 1;
            if (!inside_part(a, b, g, t0, t1)) continue;
            std::vector<std::pair<double, double>> rest;
            for (const auto& [u, v] : keep) {
                if (t0 > u) rest.emplace_back(u, std::min(v, t0));
                if (t1 < v) rest.emplace_back(std::max(u, t1), v);
            }
            keep.clear();
            for (const auto& r : rest)
                if (r.second > r.first) keep.push_back(r);
        }
        for (const auto& [u, v] : keep) {
            if (u > 0 || !at) pen.to(a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), true);
            pen.to(a.x + v * (b.x - a.x), a.y + v * (b.y - a.y), false);
        }
        at = !keep.empty() && keep.back().second >= 1.0;
    }
}

void draw_contour_line(const ContourLine& line, int32_t nx, int32_t ny, const ContourLevel&,
                       const ContourStyle& style) {
    draw_contour_points(smoothed_contour_line(line, nx, ny, style), style, {});
}

LabelText label_text(const ContourLevel& level, const ContourStyle& s) {
    LabelText t;
    const int32_t setting = SETBLK.contour_labels;
    bool text = false;
    if (setting == 0) (PNLBLK.label_real ? text : t.stroked) = true;
    if (setting == 1) (PNLBLK.label_integer ? t.stroked : text) = true;
    if (text) {
        int32_t st = 0, n = 0;
        ST_RLCH(static_cast<float>(level.V), -1, t.text, st);
        ST_LSTR(t.text, n, st);
        t.text.resize(static_cast<std::size_t>(std::clamp(n, 0, 10)));
    }
    const DigitsExtent e = digits_extent(static_cast<float>(level.shown), s.label_size, 0);
    t.width = e.width;
    t.height = e.height;
    if (!t.stroked) t.width = e.advance * static_cast<float>(t.text.size());
    return t;
}

} // namespace nimbo

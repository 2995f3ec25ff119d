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
#include "graphics/label_layout.h"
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

// Running sums over the last points of a path (at most 101, in a ring of
// 128).
class Window {
  public:
    explicit Window(int32_t size) : size_(size) {}
    int32_t count() const { return count_; }
    bool full() const { return count_ == size_; }
    void add(Point p) {
        ring_[static_cast<std::size_t>((head_ + count_) & kMask)] = p;
        ++count_;
        sx_ += p.x;
        sy_ += p.y;
    }
    void drop_oldest() {
        const Point& p = ring_[static_cast<std::size_t>(head_)];
        sx_ -= p.x;
        sy_ -= p.y;
        head_ = (head_ + 1) & kMask;
        --count_;
    }
    Point newest() const { return ring_[static_cast<std::size_t>((head_ + count_ - 1) & kMask)]; }
    Point mean() const {
        if (count_ == 1) return newest();
        return {sx_ / count_, sy_ / count_};
    }

  private:
    static constexpr int32_t kMask = 127;
    std::array<Point, kMask + 1> ring_;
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
            nimbo::DrawStatus st;
            DLINE(px_, py_, st);
            nimbo::ignore_status(st); // the kernel's routines hand back no failure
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
    // Written where the middle of its ink lies on the point.
    const float lx = static_cast<float>(x) - 0.5f * (t.ink.x0 + t.ink.x1) / W;
    const float ly = static_cast<float>(y) - 0.5f * (t.ink.y0 + t.ink.y1) / H;
    if (t.stroked) PLTDIG(lx, ly, static_cast<float>(level.shown), s.label_size, 0);
    if (t.text.empty()) return;
    int32_t ix = 0, iy = 0;
    nimbo::DrawStatus st;
    IGrUnitsToPixels(lx, ly, ix, iy);
    GSLINE(1, 1, 0, 2, st);
    if (s.pattern == 1) IGrLineType(0);
    std::string text = t.text;
    DTEXT(0, static_cast<float>(ix), static_cast<float>(iy), text,
          static_cast<int32_t>(text.size()), 0, 0, 0, st);
    if (s.pattern == 1) IGrLineType(1);
    if (s.pattern > 0) GSLINE(s.dash_type, 1, 0, 2, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

namespace {

// Walks the path: each segment cut into max(K, its length / 0.1) equal
// steps; at(p) is called with every point, the ends of the segments among
// them.
template <class At>
void walk_path(const std::vector<float>& x, const std::vector<float>& y, int32_t K, At at) {
    at(Point{x[0], y[0]});
    for (std::size_t k = 0; k + 1 < x.size(); ++k) {
        const double dx = static_cast<double>(x[k + 1]) - x[k];
        const double dy = static_cast<double>(y[k + 1]) - y[k];
        const int32_t steps =
            std::max(K, static_cast<int32_t>((std::fabs(dx) + std::fabs(dy)) / 0.1 + 0.5));
        for (int32_t j = 1; j < steps; ++j)
            at(Point{x[k] + dx * j / steps, y[k] + dy * j / steps});
        at(Point{x[k + 1], y[k + 1]});
    }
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
    const int32_t K = n >= 6 ? 2 : sm;
    out.reserve(n * static_cast<std::size_t>(K) + static_cast<std::size_t>(w));
    const auto put = [&out](Point p) { out.push_back({p.x, p.y}); };
    Window win(w);

    if (!closed) {
        // While the window fills every mean is drawn but the one that
        // fills it; then each new point replaces the oldest.
        bool first = true;
        walk_path(x, y, K, [&](Point p) {
            if (first) {
                first = false;
                put(p);
                win.add(p);
                return;
            }
            const bool was_full = win.full();
            if (was_full) win.drop_oldest();
            win.add(p);
            if (was_full || !win.full()) put(win.mean());
        });
        while (win.count() > 1) {
            win.drop_oldest();
            put(win.mean());
        }
        return out;
    }

    // The path's first points, which the ring goes round again over.
    std::vector<Point> start;
    start.reserve(static_cast<std::size_t>(w) + 1);
    Point last;
    walk_path(x, y, K, [&](Point p) {
        if (start.size() <= static_cast<std::size_t>(w)) start.push_back(p);
        last = p;
        if (win.full()) win.drop_oldest();
        win.add(p);
        if (win.full()) put(win.mean());
    });
    if (out.empty()) return out;
    // Round once more over the first segments, so that the ring closes.
    for (std::size_t j = 1, more = 0; more < static_cast<std::size_t>(w) && j < start.size();
         ++j, ++more) {
        win.drop_oldest();
        win.add({last.x + (start[j].x - start[0].x), last.y + (start[j].y - start[0].y)});
        put(win.mean());
    }
    return out;
}

void draw_contour_points(std::span<const PlotPoint> points, const ContourStyle& style,
                         std::span<const PlotBox> gaps) {
    if (points.empty()) return;
    LinePen pen(style);
    pen.to(points[0].x, points[0].y, true);
    if (gaps.empty()) {
        // Each segment drawn whole, to its end, as the gaps' cut draws a
        // segment that meets none.
        for (std::size_t k = 1; k < points.size(); ++k) {
            const PlotPoint a = points[k - 1], b = points[k];
            pen.to(std::lerp(a.x, b.x, 1.0), std::lerp(a.y, b.y, 1.0), false);
        }
        return;
    }
    bool at = true; // the pen stands at the last point
    std::vector<std::pair<double, double>> keep;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const PlotPoint a = points[k - 1], b = points[k];
        at = draw_outside_boxes(a.x, a.y, b.x, b.y, gaps, at, keep, [&](double t, bool move) {
            pen.to(std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), move);
        });
    }
}

double smoothed_line_span(const ContourLine& line, int32_t nx, int32_t ny, double W, double H) {
    const std::size_t n = std::min(line.x.size(), line.y.size());
    if (n < 3) return 0;
    std::array<float, 2> x{line.x[0] - 1, line.x[n - 1] - 1}, y{line.y[0] - 1, line.y[n - 1] - 1};
    CTRANS(x, y, 2, nx, ny);
    const bool closed =
        !line.from_border && std::fabs(x[0] - x[1]) <= 0.01f && std::fabs(y[0] - y[1]) <= 0.01f;
    if (closed) return 0;
    return std::hypot((static_cast<double>(x[1]) - x[0]) * W,
                      (static_cast<double>(y[1]) - y[0]) * H);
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
        nimbo::TextStatus st;
        int32_t n = 0;
        ST_RLCH(static_cast<float>(level.V), -1, t.text, st);
        // A level always has its digits, and they a length.
        ignore_status(st);
        ST_LSTR(t.text, n, st);
        ignore_status(st);
        t.text.resize(static_cast<std::size_t>(std::clamp(n, 0, 10)));
    }
    if (t.stroked) {
        // The digits' strokes from the corner they are written at, to the
        // pixel centres of their last column and top row.
        const DigitsExtent e = digits_extent(static_cast<float>(level.shown), s.label_size, 0);
        t.ink = PixelBox{0, 0, e.width, e.height}.grown(0.5f);
    } else {
        t.ink = dtext_line_ink(t.text);
    }
    t.width = std::max(0.0f, t.ink.x1 - t.ink.x0);
    t.height = std::max(0.0f, t.ink.y1 - t.ink.y0);
    return t;
}

} // namespace nimbo

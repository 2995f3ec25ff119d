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

// The label of a level at a plot position: stroked digits of the shown
// label, or the level value as kit text, by the label-style setting and the
// plot's switches.
void write_label(double x, double y, const ContourLevel& level, const ContourStyle& s) {
    const int32_t setting = SETBLK.contour_labels;
    bool stroked = false, text = false;
    if (setting == 0) (PNLBLK.label_real ? text : stroked) = true;
    if (setting == 1) (PNLBLK.label_integer ? stroked : text) = true;
    const float half = 0.5f * s.label_size;
    const float lx = static_cast<float>(x) - half * static_cast<float>(level.signs);
    const float ly = static_cast<float>(y) - half;
    if (stroked) PLTDIG(lx, ly, static_cast<float>(level.shown), s.label_size, 0);
    if (!text) return;
    std::string t;
    int32_t st = 0, n = 0;
    ST_RLCH(static_cast<float>(level.V), -1, t, st);
    ST_LSTR(t, n, st);
    t.resize(static_cast<std::size_t>(std::clamp(n, 0, 10)));
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(lx, ly, ix, iy);
    GSLINE(1, 1, 0, 2, st);
    if (s.pattern == 1) IGrLineType(0);
    DTEXT(0, static_cast<float>(ix), static_cast<float>(iy), t, static_cast<int32_t>(t.size()), 0,
          0, 0, st);
    if (s.pattern == 1) IGrLineType(1);
    if (s.pattern > 0) GSLINE(s.dash_type, 1, 0, 2, st);
}

// The drawn points of one line, with the label gaps: a point near the
// anchor is left out (the pen lifted) and the label written at the first
// such point; after the gap the anchor may move on for a second label.
class Labeller {
  public:
    Labeller(LinePen& pen, const ContourLevel& level, const ContourStyle& s, Point anchor,
             bool has_second, Point second)
        : pen_(pen), level_(level), s_(s), anchor_(anchor), first_(anchor), second_(second),
          has_second_(has_second && s.label_size > 0),
          box_(0.75 * (0.5 * s.label_size * level.signs + s.label_size)),
          done_(!(s.label_size > 0)) {}

    void point(Point p, bool move) {
        if (!done_ && std::fabs(p.x - anchor_.x) <= box_ &&
            std::fabs(p.y - anchor_.y) <= 3.0 * s_.label_size) {
            if (!in_gap_) {
                in_gap_ = true;
                pen_.flush(false);
                write_label(anchor_.x, anchor_.y, level_, s_);
                ++written_;
            }
            lifted_ = true;
            return;
        }
        if (in_gap_) {
            in_gap_ = false;
            const double far = s_.second_distance;
            if (written_ == 1 && has_second_ &&
                (std::fabs(second_.x - first_.x) > far || std::fabs(second_.y - first_.y) > far))
                anchor_ = second_;
            else
                done_ = true;
        }
        pen_.to(p.x, p.y, move || lifted_);
        lifted_ = false;
    }

  private:
    LinePen& pen_;
    const ContourLevel& level_;
    const ContourStyle& s_;
    Point anchor_, first_, second_;
    bool has_second_;
    double box_;
    bool done_;
    bool in_gap_ = false, lifted_ = false;
    int32_t written_ = 0;
};

Point midpoint(const std::vector<float>& x, const std::vector<float>& y, std::size_t end) {
    return {0.5 * (static_cast<double>(x[end - 2]) + x[end - 1]),
            0.5 * (static_cast<double>(y[end - 2]) + y[end - 1])};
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

void draw_contour_line(const ContourLine& line, int32_t nx, int32_t ny, const ContourLevel& level,
                       const ContourStyle& style) {
    const std::size_t n = std::min(line.x.size(), line.y.size());
    if (n < 3) return;
    std::vector<float> x(line.x.begin(), line.x.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<float> y(line.y.begin(), line.y.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        x[i] -= 1;
        y[i] -= 1;
    }
    CTRANS(x, y, static_cast<int32_t>(n), nx, ny);
    const bool closed = !line.from_border && std::fabs(x[0] - x[n - 1]) <= 0.01f &&
                        std::fabs(y[0] - y[n - 1]) <= 0.01f;

    // Label anchors: the midpoint of a segment a third to a half along.
    const std::size_t m = n < 5 ? n - 1 : (n < 20 ? (n + 1) / 2 : n / 3);
    const Point anchor = midpoint(x, y, style.small_grid ? m + 1 : m);
    const bool has_second = 2 * m < n;
    const Point second = has_second ? midpoint(x, y, 2 * m) : anchor;

    const int32_t sm = style.sm;
    const int32_t w = 2 * sm + 1;
    const std::vector<Point> path = path_of(x, y, n >= 6 ? 2 : sm);
    LinePen pen(style);
    Labeller out(pen, level, style, anchor, has_second, second);
    Window win(w);

    if (!closed) {
        pen.to(path[0].x, path[0].y, true);
        win.add(path[0]);
        for (std::size_t j = 1; j < path.size(); ++j) {
            // While the window fills every mean is drawn but the one that
            // fills it; then each new point replaces the oldest.
            const bool was_full = win.full();
            if (was_full) win.drop_oldest();
            win.add(path[j]);
            if (was_full || !win.full()) out.point(win.mean(), false);
        }
        pen.flush(true);
        while (win.count() > 1) {
            win.drop_oldest();
            out.point(win.mean(), false);
        }
        return;
    }

    bool drawn = false;
    for (const Point& p : path) {
        if (win.full()) win.drop_oldest();
        win.add(p);
        if (win.full()) {
            out.point(win.mean(), !drawn);
            drawn = true;
        }
    }
    if (!drawn) return;
    pen.flush(true);
    // Round once more over the first segments, so that the ring closes.
    const Point last = path.back();
    for (std::size_t j = 1, more = 0; more < static_cast<std::size_t>(w) && j < path.size();
         ++j, ++more) {
        win.drop_oldest();
        win.add({last.x + (path[j].x - path[0].x), last.y + (path[j].y - path[0].y)});
        out.point(win.mean(), false);
    }
}

} // namespace nimbo

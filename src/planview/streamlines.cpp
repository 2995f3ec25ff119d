#include "planview/streamlines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"
#include "core/state/panels.h"
#include "core/state/settings.h"
#include "graphics/label_layout.h"
#include "graphics/pen.h"
#include "kit/trace.h"
#include "planview/plot_positions.h"
#include "planview/speed_fill.h"

namespace nimbo {
namespace {

// A component the streamlines take as missing: the missing value (or
// more), or no number at all, which would otherwise carry into the line's
// points. Values between 1.0E25 and it still count as vectors here.
bool missing_component(float x) {
    return !(x < GMISS);
}
constexpr int32_t kRecent = 5555;
constexpr std::size_t kBuffer = 100;
constexpr int32_t kSteps = 500, kStallCheck = 35;

// The recent line points, a ring counted from 1 (entry 0 unused), and the
// start of the current line's own window, which carries over between
// plots. An index of square buckets over the grid finds the entries near a
// point without scanning the ring; its answers are those of the scan.
struct Recent {
    std::array<float, kRecent + 1> x{}, y{};
    int32_t used = 1, newest = 1;
    int32_t window = 0;
    bool indexed = true;
    float cell = 1;
    int32_t bx = 1, by = 1;
    std::vector<std::vector<int32_t>> buckets;
    std::array<int32_t, kRecent + 1> home{}; // bucket of each entry, -1: none

    static int32_t next(int32_t k) { return k % kRecent + 1; }
    bool own(int32_t k) const {
        if (window == newest || window == next(newest)) return true;
        if (window <= newest) return k >= window && k <= newest;
        return k >= window || k <= newest;
    }
    // One entry (0, 0); buckets of at least `reach` points, at most 256 a side.
    void reset(int32_t nx, int32_t ny, float reach) {
        used = newest = 1;
        const float extent = static_cast<float>(std::max(nx, ny) + 1);
        cell = std::max({1.0f, std::isfinite(reach) ? reach : 1.0f, extent / 256.0f});
        bx = static_cast<int32_t>(static_cast<float>(nx + 1) / cell) + 1;
        by = static_cast<int32_t>(static_cast<float>(ny + 1) / cell) + 1;
        buckets.assign(static_cast<std::size_t>(bx) * static_cast<std::size_t>(by), {});
        home.fill(-1);
        put(1, 0, 0);
    }
    int32_t column(float p) const {
        return static_cast<int32_t>(
            std::clamp(std::floor(p / cell), 0.0f, static_cast<float>(bx - 1)));
    }
    int32_t row(float p) const {
        return static_cast<int32_t>(
            std::clamp(std::floor(p / cell), 0.0f, static_cast<float>(by - 1)));
    }
    void put(int32_t k, float px, float py) {
        const auto e = static_cast<std::size_t>(k);
        x[e] = px, y[e] = py;
        if (home[e] >= 0) {
            auto& b = buckets[static_cast<std::size_t>(home[e])];
            b.erase(std::find(b.begin(), b.end(), k));
        }
        home[e] = row(py) * bx + column(px);
        buckets[static_cast<std::size_t>(home[e])].push_back(k);
    }
    // Whether an entry that `counts` lies nearer than r to (px, py) in both
    // x and y.
    template <class F> bool any_near(float px, float py, float r, F counts) const {
        const auto near = [&](int32_t k) {
            const auto e = static_cast<std::size_t>(k);
            return std::fabs(px - x[e]) < r && std::fabs(py - y[e]) < r && counts(k);
        };
        if (!indexed) {
            for (int32_t k = 1; k <= used; ++k)
                if (near(k)) return true;
            return false;
        }
        if (!(r > 0)) return false;
        const int32_t i0 = column(px - r), i1 = column(px + r), j0 = row(py - r), j1 = row(py + r);
        for (int32_t j = j0; j <= j1; ++j)
            for (int32_t i = i0; i <= i1; ++i)
                for (int32_t k : buckets[static_cast<std::size_t>(j * bx + i)])
                    if (near(k)) return true;
        return false;
    }
};
// Work space of one call, set by it: needs no reset.
Recent recent;

// The state of one STRMLN call that the cell routines share.
struct Tracing {
    float D = 0, K = 0, L = 0;
    int32_t R = 0;
    float x = 0, y = 0;     // current point, columns and rows from 1
    int32_t ci = 1, cj = 1; // current cell
    float u = 0, v = 0;     // vector last interpolated
    int32_t entries = 0;    // cells entered in this direction
    const float* speed = nullptr;
    // The line being drawn: points counted from 0 and their speeds.
    std::vector<float> bx, by, bs;
};
// Work space of one call, set by it: needs no reset.
Tracing t;

// The lattice the lines are traced on when it is finer than the drawn grid
// (set by picture_streamlines for its call of STRMLN): fx and fy lattice
// intervals to a grid interval, and the drawn grid, whose speeds the fill
// shows and whose positions the plot transform takes.
struct Lattice {
    bool set = false;
    float fx = 1, fy = 1;
    int32_t nx = 0, ny = 0;
    std::span<float> speed;
    float smallest = 0, largest = 0;
};
// Set and cleared by one call of picture_streamlines: needs no reset.
Lattice lattice;
// Lines drawn by the last STRMLN: set by every call, needs no reset.
int32_t lines_drawn = 0;

// Positions of the traced lattice (from 0) to plot fractions.
void to_plot(std::span<float> x, std::span<float> y, int32_t n, int32_t nx, int32_t ny) {
    if (!lattice.set) {
        CTRANS(x, y, n, nx, ny);
        return;
    }
    const std::size_t m = std::min({x.size(), y.size(), static_cast<std::size_t>(std::max(n, 0))});
    for (std::size_t k = 0; k < m; ++k)
        x[k] /= lattice.fx, y[k] /= lattice.fy;
    CTRANS(x, y, n, lattice.nx, lattice.ny);
}

std::size_t at(int32_t i, int32_t j, int32_t nx) {
    return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
           static_cast<std::size_t>(i - 1);
}

float speed_at(int32_t i, int32_t j, int32_t nx) {
    return t.speed ? t.speed[at(i, j, nx)] : 0.0f;
}

// The square of half-width R around (i, j), clamped to the grid.
void clear_square(std::span<uint8_t> mask, int32_t i, int32_t j, int32_t nx, int32_t ny) {
    for (int32_t jj = std::max(1, j - t.R); jj <= std::min(ny, j + t.R); ++jj)
        for (int32_t ii = std::max(1, i - t.R); ii <= std::min(nx, i + t.R); ++ii)
            mask[at(ii, jj, nx)] = 1;
}

// The cell column (or row) of a line point, kept within a few cells of the
// grid so that a far step (or a point that is no number) reads as outside
// without leaving the integer range.
int32_t cell_of(float p, int32_t n) {
    const float c = std::floor(p);
    if (!(c >= -1)) return -1;
    return c > static_cast<float>(n) ? n + 1 : static_cast<int32_t>(c);
}

bool missing_corner(const float* U, int32_t i, int32_t j, int32_t nx) {
    return missing_component(U[at(i, j, nx)]) || missing_component(U[at(i, j + 1, nx)]) ||
           missing_component(U[at(i + 1, j, nx)]) || missing_component(U[at(i + 1, j + 1, nx)]);
}

// Bilinear value of the vector at the current point within the current
// cell.
void interpolate(const float* U, const float* V, int32_t nx) {
    const float fx = t.x - static_cast<float>(t.ci), fy = t.y - static_cast<float>(t.cj);
    const auto bl = [&](const float* g) {
        return (1 - fx) * (1 - fy) * g[at(t.ci, t.cj, nx)] +
               fx * (1 - fy) * g[at(t.ci + 1, t.cj, nx)] +
               (1 - fx) * fy * g[at(t.ci, t.cj + 1, nx)] + fx * fy * g[at(t.ci + 1, t.cj + 1, nx)];
    };
    t.u = bl(U);
    t.v = bl(V);
}

// The buffered line, off the title rows and the colour bar of a map, and
// two pixels off the labels the picture has (the map's degree labels, an
// earlier field's contour labels).
void draw_buffer(int32_t nx, int32_t ny) {
    const std::size_t n = t.bx.size();
    if (n > 0) {
        to_plot(t.bx, t.by, static_cast<int32_t>(n), nx, ny);
        const SpeedFill& fill = streamline_speed_fill();
        std::vector<PixelBox> gaps;
        if (drawing_a_map()) {
            const std::array<PixelBox, 2> off = rows_off_the_map(true);
            gaps.assign(off.begin(), off.end());
        }
        const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
        if (W > 0 && H > 0)
            for (const BoardBox& b : LABEL_BOARD.boxes()) {
                const PixelBox g = b.box.grown(2);
                gaps.push_back({g.x0 / W, g.y0 / H, g.x1 / W, g.y1 / H});
            }
        std::vector<std::pair<double, double>> keep;
        PLOT(t.bx[0], t.by[0], 3);
        bool at = true;
        for (std::size_t k = 1; k < n; ++k) {
            fill.band_colour(t.bs[k]);
            const float ax = t.bx[k - 1], ay = t.by[k - 1], bx = t.bx[k], by = t.by[k];
            at = draw_outside_boxes(ax, ay, bx, by, std::span<const PixelBox>(gaps), at, keep,
                                    [&](double u, bool move) {
                                        const auto f = static_cast<float>(u);
                                        PLOT(std::lerp(ax, bx, f), std::lerp(ay, by, f),
                                             move ? 3 : 2);
                                    });
        }
    }
    t.bx.clear(), t.by.clear(), t.bs.clear();
}

void append(float x, float y, float s) {
    t.bx.push_back(x - 1), t.by.push_back(y - 1), t.bs.push_back(s);
}

// One direction of the line from the start point of box (i, j); the
// steps it took.
int32_t trace_direction(float* U, float* V, int32_t i, int32_t j, int32_t dir,
                     std::span<uint8_t> start_mask, std::span<uint8_t> arrow_mask, int32_t nx,
                     int32_t ny, float A) {
    if (dir < 0) recent.window = Recent::next(recent.newest);
    t.entries = 0;
    t.x = static_cast<float>(i) + 0.5f, t.y = static_cast<float>(j) + 0.5f;
    t.ci = i, t.cj = j;
    if (!t.bx.empty()) draw_buffer(nx, ny);
    append(t.x, t.y, speed_at(i, j, nx));
    nimbo::DrawStatus status;
    interpolate(U, V, nx);
    if (dir > 0 && arrow_mask[at(i, j, nx)] == 0) {
        GSTARR(i, j, t.x, t.y, t.u, t.v, arrow_mask, U, V, nx, ny, -1, -1, status);
        clear_square(arrow_mask, i, j, nx, ny);
    }
    float cx = t.x, cy = t.y;
    int32_t steps = 0;
    for (int32_t k = 1; k < kSteps; ++k) {
        const int32_t wi = cell_of(t.x, nx), wj = cell_of(t.y, ny);
        if (wi != t.ci || wj != t.cj) {
            bool stop = false;
            GSTCHK(U, V, wi, wj, start_mask, arrow_mask, nx, ny, stop, status);
            if (stop) break;
        }
        interpolate(U, V, nx);
        const float from_x = t.x, from_y = t.y;
        t.x += static_cast<float>(dir) * t.u;
        t.y += static_cast<float>(dir) * t.v;
        ++steps;
        if (t.bx.size() >= kBuffer) {
            const float lx = t.bx.back() + 1, ly = t.by.back() + 1, ls = t.bs.back();
            draw_buffer(nx, ny);
            append(lx, ly, ls);
        }
        // A step that leaves the grid's area (the line ends there) is drawn
        // to its edge, not over the map beyond it, which has no data.
        float to_x = t.x, to_y = t.y;
        double t0 = 0, t1 = 1;
        const PixelBox area{1, 1, static_cast<float>(nx), static_cast<float>(ny)};
        if (segment_part_inside(from_x, from_y, to_x, to_y, area, t0, t1) && t1 < 1) {
            to_x = std::lerp(from_x, to_x, static_cast<float>(t1));
            to_y = std::lerp(from_y, to_y, static_cast<float>(t1));
        }
        append(to_x, to_y, speed_at(t.ci, t.cj, nx));
        if (k % kStallCheck == 0) {
            if (std::fabs(t.x - cx) < A && std::fabs(t.y - cy) < A) break;
            cx = t.x, cy = t.y;
        }
    }
    if (dir > 0) {
        GSTARR(t.ci, t.cj, t.x, t.y, t.u, t.v, arrow_mask, U, V, nx, ny, -1, -1, status);
        clear_square(arrow_mask, t.ci, t.cj, nx, ny);
    }
    // The heads and the checks draw with the kernel, which hands back no failure.
    nimbo::ignore_status(status);
    return steps;
}

// The speed of a pair's point where both components are at most 1.0E29
// (else none); the least and greatest such speed from 1.0E30 and 1.0E-30.
std::vector<float> speeds_of(const float* U, const float* V, std::size_t points, float& smallest,
                             float& largest) {
    std::vector<float> speed(points, GMISS);
    largest = 1.0e-30f, smallest = 1.0e30f;
    for (std::size_t k = 0; k < points; ++k)
        if (U[k] <= 1.0e29f && V[k] <= 1.0e29f) {
            speed[k] = std::sqrt(U[k] * U[k] + V[k] * V[k]);
            largest = std::max(largest, speed[k]);
            smallest = std::min(smallest, speed[k]);
        }
    return speed;
}

// Every vector scaled to the step's length B (a calm to a tiny eastward
// one); a missing point, or one that is no number, marked in `marks`
// (when given) and left missing.
void scale_to_steps(float* U, float* V, std::size_t points, float B, uint8_t* marks_a,
                    uint8_t* marks_b) {
    for (std::size_t k = 0; k < points; ++k) {
        float& u = U[k];
        float& v = V[k];
        if (missing_component(u) || missing_component(v)) {
            // A component that is no number leaves the point missing in U,
            // which is what the line's corner test reads.
            if (std::isnan(u) || std::isnan(v)) u = v = GMISS;
            if (marks_a) marks_a[k] = marks_b[k] = 1;
            continue;
        }
        if (u == 0 && v == 0) {
            u = 1.0e-36f, v = 0;
            continue;
        }
        const float f = B / std::sqrt(u * u + v * v);
        v *= f;
        u = u * f == 0 ? f * 1.0e-36f : u * f;
    }
}

// A value of the pair at the lattice's position (x, y) of the grid (from
// 0): bilinear between the grid's points that weigh in; missing where one
// of them is.
float lattice_value(const float* G, int32_t nx, int32_t ny, float x, float y) {
    const int32_t i = std::clamp(static_cast<int32_t>(std::floor(x)), 0, std::max(nx - 2, 0));
    const int32_t j = std::clamp(static_cast<int32_t>(std::floor(y)), 0, std::max(ny - 2, 0));
    const float wx = nx > 1 ? std::clamp(x - static_cast<float>(i), 0.0f, 1.0f) : 0.0f;
    const float wy = ny > 1 ? std::clamp(y - static_cast<float>(j), 0.0f, 1.0f) : 0.0f;
    float sum = 0;
    for (int32_t b = 0; b <= 1; ++b)
        for (int32_t a = 0; a <= 1; ++a) {
            const float w = (a ? wx : 1 - wx) * (b ? wy : 1 - wy);
            if (w <= 0) continue;
            const float g = G[static_cast<std::size_t>(j + b) * static_cast<std::size_t>(nx) +
                              static_cast<std::size_t>(i + a)];
            if (missing_component(g) || !(std::fabs(g) <= 1.0e29f)) return GMISS;
            sum += w * g;
        }
    return sum;
}

} // namespace

void streamline_index(bool on) {
    recent.indexed = on;
}

int32_t streamlines_drawn() {
    return lines_drawn;
}

void picture_streamlines(float* U, float* V, int32_t nx, int32_t ny) {
    if (nx < 2 || ny < 2 || !U || !V) {
        STRMLN(U, V, nx, ny);
        return;
    }
    // The picture's pixels of a grid interval, each way.
    std::array<float, 3> x{0, 1, 0}, y{0, 0, 1};
    CTRANS(x, y, 3, nx, ny);
    const float cx = std::fabs(x[1] - x[0]) * static_cast<float>(PNLBLK.width);
    const float cy = std::fabs(y[2] - y[0]) * static_cast<float>(PNLBLK.height);
    // Lattice points each way: a grid whose intervals take more than a
    // little over a streamline cell gets intervals of about one.
    const auto points_along = [](int32_t n, float pixels) {
        if (!(pixels > 1.25f * kStreamlineCell)) return n;
        const double want = std::round(static_cast<double>(n - 1) * pixels / kStreamlineCell);
        return static_cast<int32_t>(std::min(want, 4096.0)) + 1;
    };
    const int32_t mx = points_along(nx, cx), my = points_along(ny, cy);
    if (mx == nx && my == ny) {
        STRMLN(U, V, nx, ny);
        return;
    }
    const std::size_t grid = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    const std::size_t fine = static_cast<std::size_t>(mx) * static_cast<std::size_t>(my);
    const float fx = static_cast<float>(mx - 1) / static_cast<float>(nx - 1);
    const float fy = static_cast<float>(my - 1) / static_cast<float>(ny - 1);
    std::vector<float> u(fine), v(fine);
    for (int32_t j = 0; j < my; ++j)
        for (int32_t i = 0; i < mx; ++i) {
            const float gx = static_cast<float>(i) / fx, gy = static_cast<float>(j) / fy;
            const std::size_t k =
                static_cast<std::size_t>(j) * static_cast<std::size_t>(mx) + static_cast<std::size_t>(i);
            u[k] = lattice_value(U, nx, ny, gx, gy);
            v[k] = lattice_value(V, nx, ny, gx, gy);
            if (u[k] == GMISS || v[k] == GMISS) u[k] = v[k] = GMISS;
        }
    std::vector<float> speed = speeds_of(U, V, grid, lattice.smallest, lattice.largest);
    lattice.set = true;
    lattice.fx = fx, lattice.fy = fy;
    lattice.nx = nx, lattice.ny = ny;
    lattice.speed = speed;
    STRMLN(u.data(), v.data(), mx, my);
    lattice = Lattice{};
    // The caller's pair holds the directions of one step, as STRMLN leaves it.
    scale_to_steps(U, V, grid, SETBLK.streamline[4], nullptr, nullptr);
}

} // namespace nimbo

void STRMLN(float* U, float* V, int32_t nx, int32_t ny) {
    using namespace nimbo;
    trace("STRMLN START");
    lines_drawn = 0;
    const auto& s = SETBLK.streamline;
    t = Tracing{};
    t.D = s[0], t.K = s[2], t.L = s[5];
    const float Q = s[1], A = s[3], B = s[4];
    if (nx < 1 || ny < 1 || !U || !V) return;
    // A clearing half-width beyond the grid clears all of it.
    const double R = std::round(static_cast<double>(Q * t.D));
    t.R = R >= -1 ? static_cast<int32_t>(std::min(R, static_cast<double>(std::max(nx, ny)))) : -1;
    recent.reset(nx, ny, std::max(t.D, t.K));
    const std::size_t points = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);

    float largest = 0, smallest = 0;
    std::vector<float> speed = speeds_of(U, V, points, smallest, largest);
    // The fill clamps its copy; the strokes take the speeds as they are.
    // On a lattice finer than the drawn grid the fill is the grid's.
    std::vector<float> shown = speed;
    nimbo::ContourConfigStatus status;
    SpeedFill& fill = streamline_speed_fill();
    if (lattice.set)
        fill.set_up(lattice.speed, lattice.nx, lattice.ny, lattice.smallest, lattice.largest,
                    status);
    else
        fill.set_up(shown, nx, ny, smallest, largest, status);
    // Without its configuration file the fill keeps its own range and bands.
    nimbo::ignore_status(status);
    t.speed = speed.data();

    std::vector<uint8_t> start(points, 0), arrows(points, 0);
    scale_to_steps(U, V, points, B, start.data(), arrows.data());

    lines_drawn = 0;
    for (int32_t j = 1; j <= ny - 1; ++j)
        for (int32_t i = 1; i <= nx - 1; ++i) {
            if (start[at(i, j, nx)]) continue;
            const bool near = recent.any_near(static_cast<float>(i), static_cast<float>(j), t.D,
                                              [](int32_t) { return true; });
            if (near) {
                start[at(i, j, nx)] = 1;
                continue;
            }
            if (missing_corner(U, i, j, nx)) continue;
            start[at(i, j, nx)] = 1;
            const int32_t steps = trace_direction(U, V, i, j, 1, start, arrows, nx, ny, A) +
                                  trace_direction(U, V, i, j, -1, start, arrows, nx, ny, A);
            lines_drawn += steps > 0;
        }
    draw_buffer(nx, ny);
    fill.complete();
    t.speed = nullptr;
    trace("STRMLN END");
}

void GSTCHK(const float* U, const float* V, int32_t i, int32_t j, std::span<uint8_t> start_mask,
            std::span<uint8_t> arrow_mask, int32_t nx, int32_t ny, bool& stop,
            nimbo::DrawStatus& status) {
    using namespace nimbo;
    ++t.entries;
    status = nimbo::kNoFailure;
    if (i < 1 || i > nx - 1 || j < 1 || j > ny - 1) {
        stop = true;
        const int32_t ki = std::clamp(i, 1, std::max(1, nx - 1));
        const int32_t kj = std::clamp(j, 1, std::max(1, ny - 1));
        GSTARR(ki, kj, t.x, t.y, t.u, t.v, arrow_mask, U, V, nx, ny, -1, -1, status);
        clear_square(arrow_mask, ki, kj, nx, ny);
        return;
    }
    if (missing_corner(U, i, j, nx)) {
        stop = true;
        clear_square(arrow_mask, i, j, nx, ny);
        return;
    }
    stop = false;
    if (arrow_mask[at(i, j, nx)] == 0) {
        GSTARR(i, j, t.x, t.y, t.u, t.v, arrow_mask, U, V, nx, ny, -1, -1, status);
        clear_square(arrow_mask, i, j, nx, ny);
    }
    GSTLST(start_mask, nx, ny, stop, status);
}

void GSTLST(std::span<uint8_t> start_mask, int32_t nx, int32_t, bool& stop, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    if (recent.any_near(t.x, t.y, t.K, [](int32_t k) { return !recent.own(k); })) {
        stop = true;
        return;
    }
    stop = false;
    recent.newest = Recent::next(recent.newest);
    recent.used = std::min(recent.used + 1, kRecent);
    recent.put(recent.newest, t.x, t.y);
    t.ci = static_cast<int32_t>(std::floor(t.x));
    t.cj = static_cast<int32_t>(std::floor(t.y));
    start_mask[at(t.ci, t.cj, nx)] = 1;
    if (t.entries >= 5) recent.window = Recent::next(recent.window);
}

void GSTARR(int32_t i, int32_t j, float x, float y, float u, float v, std::span<uint8_t> arrow_mask,
            const float* U, const float* V, int32_t nx, int32_t ny, float xoff, float yoff,
            nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    if (u == 0 && v == 0) return;
    arrow_mask[at(i, j, nx)] = 1;
    const double T = std::atan2(V[at(i, j, nx)], U[at(i, j, nx)]);
    const double turn = 150.0 * 3.14159265358979 / 180.0;
    const float px = x + xoff, py = y + yoff;
    const float tx = px + 0.6495190f * t.L * static_cast<float>(std::cos(T));
    const float ty = py + 0.6495190f * t.L * static_cast<float>(std::sin(T));
    std::vector<float> hx{tx + t.L * static_cast<float>(std::cos(T - turn)), tx,
                          tx + t.L * static_cast<float>(std::cos(T + turn))};
    std::vector<float> hy{ty + t.L * static_cast<float>(std::sin(T - turn)), ty,
                          ty + t.L * static_cast<float>(std::sin(T + turn))};
    // A head that reaches off the grid's area (over map without data) is
    // left out, as a barb there is: round a grid that closes the circle its
    // columns go on across the seam.
    constexpr float kSlack = 0.01f;
    const bool across = nx > 1 && window_circle(lattice.set ? lattice.nx : nx) == 0;
    for (std::size_t k = 0; k < 3; ++k)
        if ((ny > 1 && (hy[k] < -kSlack || hy[k] > static_cast<float>(ny - 1) + kSlack)) ||
            (across && (hx[k] < -kSlack || hx[k] > static_cast<float>(nx - 1) + kSlack)))
            return;
    to_plot(hx, hy, 3, nx, ny);
    // A map's arrow whose head reaches off the map (the title rows, the
    // colour bar, beyond a pole) is left out, as its line is there; so is
    // one that would come within two pixels of a label (a degree label, an
    // earlier field's contour label), which the line leaves a gap for.
    if (drawing_a_map())
        for (const PixelBox& b : rows_off_the_map(true))
            for (int k = 0; k < 3; ++k)
                if (b.contains({hx[static_cast<std::size_t>(k)], hy[static_cast<std::size_t>(k)]}))
                    return;
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    std::array<PixelPoint, 3> head{};
    for (std::size_t k = 0; k < 3; ++k)
        head[k] = {hx[k] * W, hy[k] * H};
    if (LABEL_BOARD.any_box_meets(extent_of(head).grown(2))) return;
    const SpeedFill& fill = streamline_speed_fill();
    const float w = speed_at(i, j, nx);
    PLOT(hx[0], hy[0], 3);
    fill.band_colour(w);
    PLOT(hx[1], hy[1], 2);
    fill.band_colour(w);
    PLOT(hx[2], hy[2], 2);
}

/*
 * Works out arrows, sectors and arcs in reals, rounds their points to whole pixels and hands them
 * to ILINE or IFILL. Sizes, the arrow type and the aspect are read from DRWBLK at the time of the
 * call, so they must be set beforehand. IQUAD and IARC multiply their offsets by the axis signs of
 * VIEWPT, while IKINK works straight between its two end points. ICIRC is an IARC over a full
 * turn.
 */
#include "graphics/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/attributes.h"
#include "graphics/fill.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "kit/surface.h"

namespace {

using nimbo::DRWBLK;
using nimbo::VIEWPT;

constexpr double kDegree = std::numbers::pi / 180;

int32_t nearest(double v) {
    return nimbo::round_pixel(v);
}

// cos and sin of an angle in degrees, exact at the quarter turns.
void direction(double degrees, double& c, double& s) {
    // The remainder keeps the sign of the angle, so each quarter turn is tested in both forms,
    // such as 270 and -90.
    const double a = std::fmod(degrees, 360.0);
    if (a == 0) {
        c = 1, s = 0;
    } else if (a == 90 || a == -270) {
        c = 0, s = 1;
    } else if (a == 180 || a == -180) {
        c = -1, s = 0;
    } else if (a == 270 || a == -90) {
        c = 0, s = -1;
    } else {
        c = std::cos(a * kDegree);
        s = std::sin(a * kDegree);
    }
}

} // namespace

void IKINK(std::span<const int32_t> x, std::span<const int32_t> y, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0) return;
    const int32_t x0 = x[0], y0 = y[0], x1 = x[n - 1], y1 = y[n - 1];
    // Without a distance between the ends there is no direction to draw in.
    if (x0 == x1 && y0 == y1) return;
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    const double length = std::hypot(dx, dy);
    const double theta = std::atan2(dy, dx);
    const double h = double(DRWBLK.SLNSIZ) * DRWBLK.AHDBAS;
    // The barbs lie at 135 degrees to the leg, so the line joining them crosses it h times cos 45
    // degrees behind the tip; a shortened shaft ends there.
    const double h2 = 0.70710677 * h;
    const bool open_head = DRWBLK.SLNTYP == 24;

    std::vector<int32_t> lx{x0}, ly{y0};
    // Direction of the last stretch, which the head follows; it stays that of the whole arrow when
    // there is no kink.
    double leg = theta;
    if (length >= 25) {
        double f = DRWBLK.SLNSTR / 100.0;
        if (f < 0.25 || f > 0.75) f = 0.5;
        const int32_t kx = x0 + nearest(f * length * std::cos(theta));
        const int32_t ky = y0 + nearest(f * length * std::sin(theta));
        // The kink runs across the arrow at 45 degrees and doubles back. From (0,0) to (100,0)
        // with h = 10 and the kink in the middle, the line passes (57,-7), then (43,7), then goes
        // on to the tip.
        const int32_t ox = nearest(h * std::cos(theta - 45 * kDegree));
        const int32_t oy = nearest(h * std::sin(theta - 45 * kDegree));
        lx.insert(lx.end(), {kx + ox, kx - ox});
        ly.insert(ly.end(), {ky + oy, ky - oy});
        // When the kink ends on the tip there is no last stretch to measure, and the whole arrow's
        // direction is kept.
        if (kx - ox != x1 || ky - oy != y1)
            leg = std::atan2(double(y1) - (ky - oy), double(x1) - (kx - ox));
    }
    int32_t ex = x1, ey = y1;
    if (!open_head) {
        ex = std::max(0, x1 - nearest(h2 * std::cos(leg)));
        ey = std::max(0, y1 - nearest(h2 * std::sin(leg)));
    }
    lx.push_back(ex);
    ly.push_back(ey);
    ILINE(lx, ly, status);

    // The tip is the middle point, so as a line the three points form an open V and as an outline
    // a triangle.
    const int32_t hx[3] = {x1 + nearest(h * std::cos(leg - 135 * kDegree)), x1,
                           x1 + nearest(h * std::cos(leg + 135 * kDegree))};
    const int32_t hy[3] = {y1 + nearest(h * std::sin(leg - 135 * kDegree)), y1,
                           y1 + nearest(h * std::sin(leg + 135 * kDegree))};
    if (DRWBLK.SLNTYP == 25) {
        // DSFILL is called for the head alone; the size and type in force before it are put back
        // afterwards.
        const float size = DRWBLK.FILSIZ;
        const int32_t type = DRWBLK.FILTYP;
        float s;
        int32_t t;
        DSFILL(1.0f, 1, s, t, status);
        IFILL(hx, hy, status);
        DRWBLK.FILSIZ = size;
        DRWBLK.FILTYP = type;
    } else {
        ILINE(hx, hy, status);
    }
    status = nimbo::kNoFailure;
}

// Turns a radius from the first angle to the last in small steps and draws at each step one
// horizontal stroke from the gap out to the arc.
void IQUAD(int32_t x, int32_t y, float radius, int32_t first_angle, int32_t last_angle,
           int32_t x_gap, int32_t y_gap, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    double c0, s0;
    direction(first_angle, c0, s0);
    double dx = radius * c0, dy = radius * s0;
    const double span = double(last_angle) - first_angle;
    // About one step for each pixel of arc: radius 20 over 90 degrees gives 31.4, so 31 steps and
    // 32 strokes.
    const double steps = std::trunc(2 * std::numbers::pi * radius * span / 360);
    // Written as a negation so that NaN returns here as well as a negative count.
    if (!(steps >= 0)) return;
    const int64_t n = static_cast<int64_t>(std::min(steps, 1.0e9));
    const double step = n > 0 ? span * kDegree / double(n) : 0;
    const double c = std::cos(step), s = std::sin(step);
    const int32_t xsign = VIEWPT.xdir, ysign = VIEWPT.ydir;
    for (int64_t k = 0; k <= n; ++k) {
        const int32_t xs = nearest(dx * DRWBLK.DEVASP);
        const int32_t ys = nearest(dy);
        // The column test is strict, so a stroke without length beyond the gap is left out.
        if (std::abs(ys) >= y_gap && std::abs(xs) > x_gap) {
            const int32_t gap = xs < 0 ? -std::abs(x_gap) : std::abs(x_gap);
            const int32_t row = y + ysign * ys;
            const int32_t px[2] = {x + xsign * gap, x + xsign * xs};
            const int32_t py[2] = {row, row};
            ILINE(px, py, status);
        }
        // Both new components need the old dx, so it is replaced last.
        const double tx = c * dx - s * dy;
        dy = c * dy + s * dx;
        dx = tx;
    }
    status = nimbo::kNoFailure;
}

void IARC(int32_t x, int32_t y, float x_radius, float y_radius, int32_t segments, float first_angle,
          float last_angle, std::array<float, 4>& ends, bool fill, bool close,
          nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    // The sum is taken in 64 bits so that the largest segment count cannot overflow, and at least
    // two points keep n - 1 from being zero below.
    const int32_t n = static_cast<int32_t>(std::clamp<int64_t>(int64_t(segments) + 1, 2, 9999));
    double sweep = (double(last_angle) - first_angle) * kDegree;
    if (std::fabs(sweep) > 2 * std::numbers::pi) sweep = 2 * std::numbers::pi;
    const double rx = std::fabs(x_radius) * VIEWPT.xdir, ry = std::fabs(y_radius) * VIEWPT.ydir;
    std::vector<int32_t> px(n), py(n);
    for (int32_t k = 0; k < n; ++k) {
        const double a = first_angle * kDegree + k * sweep / (n - 1);
        px[k] = x + nearest(rx * std::cos(a));
        py[k] = y + nearest(ry * std::sin(a));
    }
    // Taken before closing, so the second pair is the end of the arc and not the repeated first
    // point.
    ends = {float(px[0]), float(py[0]), float(px[n - 1]), float(py[n - 1])};
    if (close) {
        px.push_back(px[0]);
        py.push_back(py[0]);
    }
    if (fill)
        IFILL(px, py, status);
    else
        ILINE(px, py, status);
    status = nimbo::kNoFailure;
}

void ICIRC(int32_t x, int32_t y, float radius, int32_t segments, nimbo::DrawStatus& status) {
    std::array<float, 4> ends;
    // A full turn ends where it began, so no closing point is asked for: 8 segments give 9 points,
    // 45 degrees apart.
    IARC(x, y, radius, radius, std::max(segments, 8), 0, 360, ends, false, false, status);
}

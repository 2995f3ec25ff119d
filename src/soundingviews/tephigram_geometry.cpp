/*
 * Turns temperature and pressure into tephigram plot positions, those into pixels and world units,
 * and draws polylines through them. XTEPH and YTEPH apply one affine map of temperature and
 * ln(theta); FINDT solves its x half for temperature, and the two bare functions invert the whole
 * map. Every position drawn here passes XYCM2PIX, which reads the box from SKWBLK and the range
 * from TPHBLK, so both must be set first. Input with no place on the diagram travels as NaN until
 * XYCM2PIX refuses it. TRIM works on its caller's arrays alone and needs neither block.
 */
#include "soundingviews/tephigram_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "graphics/records.h"
#include "kit/surface.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/records.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kKelvin = 273.16f;

// Serves the linear temperature term only. ln_theta takes T as kelvin without this test, so XTEPH
// and YTEPH need kelvin for both terms to agree.
float celsius(float T) {
    return T > 120 ? T - kKelvin : T;
}

float ln_theta(float T, float P) {
    // Written as negated comparisons so that NaN fails them too; T <= 0 would let it through.
    if (!(T > 0) || !(P > 0)) return kNaN;
    return std::log(T * std::pow(1000.0f / P, 0.286f));
}

// Truncation toward zero, held within +-1e9.
int32_t trunc_held(float v) {
    // The limits keep the cast within int32_t, where an out-of-range float would be undefined. NaN
    // comes out as 1e9, because fmin returns its other argument.
    return static_cast<int32_t>(std::fmax(-1.0e9f, std::fmin(1.0e9f, v)));
}

float box_divisor(int32_t height) {
    static constexpr std::array<std::pair<int32_t, float>, 7> kDivisors{{{947, 30.5f},
                                                                         {771, 30.9f},
                                                                         {421, 32.8f},
                                                                         {347, 33.7f},
                                                                         {333, 33.8f},
                                                                         {205, 37.0f},
                                                                         {121, 42.0f}}};
    // Only an exact height matches: 421 gives 32.8, while 420 falls through to 32.5.
    for (const auto& [h, v] : kDivisors)
        if (h == height) return v;
    return 32.5f;
}

} // namespace

namespace nimbo {

float tephigram_bare_temperature(float x, float y) {
    // Cramer's rule on the two linear equations in temperature and ln(theta). The determinant is
    // about 25.04, so the division is always defined. The offsets of XTEPH and YTEPH are not taken
    // off here.
    const float det = kTephXTemperature * kTephYLnTheta - kTephXLnTheta * kTephYTemperature;
    return (kTephYLnTheta * (x - kTephXConstant) - kTephXLnTheta * (y - kTephYConstant)) / det;
}

float tephigram_bare_theta(float x, float y) {
    const float det = kTephXTemperature * kTephYLnTheta - kTephXLnTheta * kTephYTemperature;
    return std::exp(
        (kTephXTemperature * (y - kTephYConstant) - kTephYTemperature * (x - kTephXConstant)) /
        det);
}

bool tephigram_world(float x, float y, float& wx, float& wy) {
    int32_t ix = 0, iy = 0;
    if (!XYCM2PIX(x, y, ix, iy)) return false;
    IGrUnitsFromPixels(static_cast<float>(ix), static_cast<float>(iy), wx, wy);
    return true;
}

int32_t tephigram_polyline(std::span<float> X, std::span<float> Y, int32_t n) {
    const std::size_t count =
        std::min({X.size(), Y.size(), static_cast<std::size_t>(std::max(0, n))});
    std::size_t kept = 0;
    // Compacts in place: kept never exceeds i, so no unread point is overwritten. Dropping a point
    // joins its neighbours by a straight segment. Entries from kept onward are not part of the
    // result and may still hold plot units.
    for (std::size_t i = 0; i < count; ++i) {
        float wx = 0, wy = 0;
        if (!tephigram_world(X[i], Y[i], wx, wy)) continue;
        X[kept] = wx;
        Y[kept] = wy;
        ++kept;
    }
    if (kept > 0) IGrPolyLine(X, Y, static_cast<int32_t>(kept));
    for (std::size_t i = 1; i < kept; ++i)
        keep_world_line(X[i - 1], Y[i - 1], X[i], Y[i]);
    return static_cast<int32_t>(kept);
}

void framed_tephigram_polyline(std::span<const float> X, std::span<const float> Y) {
    std::vector<PixelPoint> pixels;
    for (std::size_t i = 0; i < std::min(X.size(), Y.size()); ++i) {
        int32_t ix = 0, iy = 0;
        if (XYCM2PIX(X[i], Y[i], ix, iy))
            pixels.push_back({static_cast<float>(ix), static_cast<float>(iy)});
    }
    // Clipping is done on pixels, then each run goes back to world units for drawing. The same
    // segments are handed to keep_world_line, as in tephigram_polyline.
    framed_runs(pixels, diagram_frame(), [](std::span<const PixelPoint> run) {
        std::vector<float> x(run.size()), y(run.size());
        for (std::size_t k = 0; k < run.size(); ++k)
            IGrUnitsFromPixels(run[k].x, run[k].y, x[k], y[k]);
        IGrPolyLine(x, y, static_cast<int32_t>(run.size()));
        for (std::size_t k = 1; k < run.size(); ++k)
            keep_world_line(x[k - 1], y[k - 1], x[k], y[k]);
    });
}

bool tephigram_edge_row(float pressure, int32_t& row) {
    const float x = XTEPH(318.16f, 1000);
    int32_t column = 0;
    // A pressure of 0 or below needs no test of its own: FINDT gives NaN, YTEPH passes it on and
    // XYCM2PIX returns false.
    return XYCM2PIX(x, YTEPH(FINDT(x, pressure), pressure), column, row);
}

} // namespace nimbo

float XTEPH(float T, float P) {
    using namespace nimbo;
    return kTephXTemperature * celsius(T) + kTephXLnTheta * ln_theta(T, P) + kTephXConstant +
           kTephXOffset;
}

float YTEPH(float T, float P) {
    using namespace nimbo;
    return kTephYTemperature * celsius(T) + kTephYLnTheta * ln_theta(T, P) + kTephYConstant +
           kTephYOffset;
}

float FINDT(float X, float P) {
    using namespace nimbo;
    if (!(P > 0) || !std::isfinite(X)) return kNaN;
    const float m = kTephXLnTheta / kTephXTemperature;
    // Dividing the x equation by its temperature factor leaves t + m * ln(t + 273.16) + q = 0,
    // with t in Celsius. kTephXOffset is left out of q, which is why XTEPH of the result is X + 1.
    const float q =
        (0.286f * kTephXLnTheta * std::log(1000.0f / P) + kTephXConstant - X) / kTephXTemperature;
    float t = 2.0f, t_new = t;
    for (int32_t step = 0; step < 15; ++step) {
        const float k = t + kKelvin;
        if (!(k > 0)) return kNaN;
        // Newton's step; 1 + m / k is the derivative of the equation. If 15 steps do not settle
        // it, the last estimate is returned without any sign of that.
        t_new = t - (t + m * std::log(k) + q) / (1.0f + m / k);
        if (std::fabs(t_new - t) <= 0.001f) break;
        t = t_new;
    }
    return t_new + kKelvin;
}

bool XYCM2PIX(float X, float Y, int32_t& IX, int32_t& IY) {
    const nimbo::SkwBlk& s = nimbo::SKWBLK;
    const nimbo::TphBlk& t = nimbo::TPHBLK;
    if (s.top <= 0 || !std::isfinite(X) || !std::isfinite(Y)) return false;
    const float sx = static_cast<float>(s.right) / 37.0f;
    // The divisor of the box's height. In a window the range takes this
    // share of the box's rows, leaving the lowest isobar room for its
    // label; on a smaller box (a quarter of a four-panel page) the rows the
    // divisor gives would put the lowest hundred hectopascals under the
    // box's bottom edge: there the divisor grows until the range takes the
    // same share.
    constexpr float kWindowShare = 0.94f;
    float v = box_divisor(s.top - s.bottom);
    const float span = t.ytop - t.ybot, rows = 95.0f + t.box_width - static_cast<float>(s.bottom);
    // With the grown divisor, sy * span comes to 0.94 * rows, so ybot lands 6 percent of the rows
    // above the box's bottom. The 95 in rows is the 145 - 50 of the IY formula, the row of ytop
    // before box_width is added.
    if (span > 0 && rows > 0)
        v = std::max(v, static_cast<float>(s.top) * span / (kWindowShare * rows));
    const float sy = static_cast<float>(s.top) / v;
    IX = trunc_held(100.0f - static_cast<float>(trunc_held(sx * (t.xmax - X) + 50)) + t.box_height);
    IY = trunc_held(145.0f - static_cast<float>(trunc_held(sy * (t.ytop - Y) + 50)) + t.box_width);
    return true;
}

void TRIM(std::span<float> X, std::span<float> Y, int32_t N, int32_t& M, float LO, float HI) {
    N = std::clamp<int32_t>(N, 0, static_cast<int32_t>(std::min(X.size(), Y.size())));
    // 1-based positions, as the line's points are numbered.
    auto x = [&](int32_t i) { return X[static_cast<std::size_t>(i - 1)]; };
    auto y = [&](int32_t i) { return Y[static_cast<std::size_t>(i - 1)]; };
    int32_t c = 0;
    for (int32_t i = 1; i <= N; ++i)
        if (x(i) < LO) c = i;
    int32_t d = N;
    bool beyond = false;
    for (int32_t i = 1; i <= N; ++i)
        if (x(i) > HI) {
            d = i - 1;
            beyond = true;
            break;
        }
    // Empties lines of fewer than two points, and those with at most their last point at LO or
    // above or at most their first at HI or below. Past this test c + 1 and d are valid positions.
    if (c >= N - 1 || d <= 1) {
        M = 0;
        return;
    }
    if (c == 0 && !beyond) {
        M = N;
        return;
    }
    // Called only where x(i) and x(i + 1) lie on different sides of the limit or one lies on it,
    // so for growing X the divisor is not zero.
    auto cut = [&](int32_t i, float at) {
        return y(i) + (y(i + 1) - y(i)) * (at - x(i)) / (x(i + 1) - x(i));
    };
    // Separate arrays, so that cut still reads the original points. A clipped line keeps at most
    // 64 points and the rest are dropped; a line wholly inside has already returned at full
    // length.
    std::array<float, 64> ox{}, oy{};
    std::size_t m = 0;
    auto keep = [&](float px, float py) {
        if (m == ox.size()) return;
        ox[m] = px;
        oy[m] = py;
        ++m;
    };
    // No cut is added when the next point sits exactly on LO, which would double it. With X = 1,
    // 3, 5, 7, LO = 2 and HI = 6, c is 1 and d is 3, and the result is 2, 3, 5, 6 with M = 4.
    if (c > 0 && x(c + 1) != LO) keep(LO, cut(c, LO));
    for (int32_t i = c + 1; i <= d; ++i)
        keep(x(i), y(i));
    if (beyond && x(d) != HI) keep(HI, cut(d, HI));
    m = std::min(m, static_cast<std::size_t>(N));
    std::copy_n(ox.begin(), m, X.begin());
    std::copy_n(oy.begin(), m, Y.begin());
    M = static_cast<int32_t>(m);
}

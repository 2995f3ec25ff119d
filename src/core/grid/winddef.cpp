#include "core/grid/winddef.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/grid/grid_window.h"
#include "core/grid/metric_terms.h"
#include "core/grid/missing.h"
#include "kit/trace.h"

using nimbo::grid_at;

namespace {

constexpr float kStencilMiss = 1.0E37f;

inline bool stencil_missing(float v) {
    return !(v <= 1.0E36f);
}

// Stretching and shearing deformation at an interior point, with the
// grid's metric terms (core/grid/metric_terms.h) as "STDF" and "SHDF"
// carry them; false when the point's wind or a neighbour's is missing.
bool deformation(const float* u, const float* v, const float* dx, const float* dy,
                 const nimbo::MetricTerms& m, int32_t nx, int32_t i, int32_t j, float& st,
                 float& sh) {
    const float uw = u[grid_at(nx, i - 1, j)], ue = u[grid_at(nx, i + 1, j)];
    const float us = u[grid_at(nx, i, j - 1)], un = u[grid_at(nx, i, j + 1)];
    const float vw = v[grid_at(nx, i - 1, j)], ve = v[grid_at(nx, i + 1, j)];
    const float vs = v[grid_at(nx, i, j - 1)], vn = v[grid_at(nx, i, j + 1)];
    const std::ptrdiff_t k = grid_at(nx, i, j);
    const float uc = u[k], vc = v[k];
    if (stencil_missing(uw) || stencil_missing(ue) || stencil_missing(us) || stencil_missing(un) ||
        stencil_missing(vw) || stencil_missing(ve) || stencil_missing(vs) || stencil_missing(vn) ||
        stencil_missing(uc) || stencil_missing(vc))
        return false;
    const float a = 0.5f / dx[k];
    const float b = 0.5f / dy[k];
    // Each difference over its own interval: the rows' spacing differs
    // from the columns' on a latitude/longitude grid.
    st = a * (ue - uw) + b * (vs - vn) - uc * m.along_x[k] + vc * m.along_y[k];
    sh = a * (ve - vw) + b * (un - us) - vc * m.along_x[k] - uc * m.along_y[k];
    return true;
}

// The metric terms over the whole grid (its interior centred); none on a
// grid of fewer than three rows or columns, which has no interior.
nimbo::MetricTerms interior_metric_terms(const float* dx, const float* dy, int32_t nx, int32_t ny) {
    if (nx < 3 || ny < 3) return {};
    return nimbo::metric_terms(dx, dy, nx, ny, 1, static_cast<int16_t>(nx), 1,
                               static_cast<int16_t>(ny));
}

// Interior results computed before any output is written, so that outputs
// may share storage with the inputs.
template <class Point> std::vector<float> interior(int32_t nx, int32_t ny, Point point) {
    std::vector<float> r(static_cast<std::size_t>(nimbo::grid_points(nx, ny)));
    for (int32_t j = 2; j <= ny - 1; ++j)
        for (int32_t i = 2; i <= nx - 1; ++i)
            r[grid_at(nx, i, j)] = point(i, j);
    return r;
}

} // namespace

void GDRCTN(const float* u, const float* v, const float* rot, float* dir, int32_t nx, int32_t ny,
            int16_t i1, int16_t i2, int16_t j1, int16_t j2) {
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        const float uu = u[k], vv = v[k];
        const float au = std::fabs(uu), av = std::fabs(vv);
        // A missing u (above 1.0E20), or a component that is not a number,
        // has no direction; a calm has none either (0).
        if (!(au <= 1.0E20f) || std::isnan(vv)) {
            dir[k] = nimbo::kOperatorMissing;
            return;
        }
        if (au <= 1.0E-20f && av <= 1.0E-20f) {
            dir[k] = 0.0f;
            return;
        }
        // A wind along one of the axes has its direction exactly; the turn
        // of the winds' north from true north is added to every wind, one
        // component zero or not (winds packed to whole m/s lie along an
        // axis often).
        float d = au <= 1.0E-20f   ? (vv >= 0 ? 180.0f : 360.0f)
                  : av <= 1.0E-20f ? (uu >= 0 ? 270.0f : 90.0f)
                                   : std::atan2(-uu, -vv) * 57.295f;
        d += rot[k];
        if (d > 360.0f) d = std::fmod(d, 360.0f);
        if (d < 0.0f) d = std::fmod(d, 360.0f) + 360.0f;
        // 0 is the calm's: a wind from the north is 360.
        dir[k] = d == 0.0f ? 360.0f : d;
    });
}

void F2DDFF(const float* spd, const float* dir, float* out, int32_t nx, int32_t ny, int32_t i1,
            int32_t i2, int32_t j1, int32_t j2) {
    nimbo::trace("f2ddff start");
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        const float s = spd[k], d = dir[k];
        if (nimbo::is_missing(s) || nimbo::is_missing(d)) {
            out[k] = nimbo::GMISS;
            return;
        }
        const double dd = std::trunc((static_cast<double>(d) + 5.0) * 0.1);
        const double ff = std::trunc(static_cast<double>(s) + 0.5);
        auto c = static_cast<float>(dd * 100.0 + ff);
        if (c < 99.99f) c += 3600.0f;
        out[k] = c;
    });
    nimbo::trace("f2ddff end");
}

void G2G9(const float* u, const float* v, float* w, const float* dx, const float* dy, int32_t nx,
          int16_t ny, float* out) {
    nimbo::trace("G2G9 start");
    const nimbo::MetricTerms m = interior_metric_terms(dx, dy, nx, ny);
    const std::vector<float> r = interior(nx, ny, [&](int32_t i, int32_t j) {
        float st, sh;
        if (!deformation(u, v, dx, dy, m, nx, i, j, st, sh)) return kStencilMiss;
        return std::sqrt(st * st + sh * sh) * 100000.0f;
    });
    for (int32_t j = 2; j <= ny - 1; ++j)
        for (int32_t i = 2; i <= nx - 1; ++i) {
            const std::ptrdiff_t k = grid_at(nx, i, j);
            out[k] = r[k];
            if (r[k] == kStencilMiss) w[k] = kStencilMiss;
        }
    const std::ptrdiff_t n = nimbo::grid_points(nx, ny);
    for (std::ptrdiff_t k = 0; k < n; ++k)
        out[k] *= 0.00001f;
    nimbo::trace("G2G9 END");
}

void G2G10(const float* u, const float* v, float* out2, const float* dx, const float* dy,
           int32_t nx, int16_t ny, float* out1) {
    nimbo::trace("G2G10 start");
    std::vector<float> r2(static_cast<std::size_t>(nimbo::grid_points(nx, ny)));
    const nimbo::MetricTerms m = interior_metric_terms(dx, dy, nx, ny);
    const std::vector<float> r1 = interior(nx, ny, [&](int32_t i, int32_t j) {
        const std::ptrdiff_t k = grid_at(nx, i, j);
        float st, sh;
        if (!deformation(u, v, dx, dy, m, nx, i, j, st, sh)) {
            r2[k] = kStencilMiss;
            return kStencilMiss;
        }
        // OUT1 = sqrt(D (D + ST) / 2), OUT2 = D SH / (2 OUT1): where the
        // stretching is negative D + ST cancels, and the same pair is
        // taken as OUT1 = |SH| sqrt(D / (2 (D - ST))), OUT2 = sqrt(D (D -
        // ST) / 2) with the sign of SH ((D + ST)(D - ST) = SH^2; SH = 0 gives +D), so that
        // its length stays D where the axis of dilatation nears the y axis.
        const double a = st, b = sh, d = std::sqrt(a * a + b * b);
        if (d == 0) {
            r2[k] = 0.0f;
            return 0.0f;
        }
        const double o1 =
            a >= 0 ? std::sqrt(d * (d + a) / 2) : std::fabs(b) * std::sqrt(d / (2 * (d - a)));
        const double across = std::sqrt(d * (d - a) / 2);
        r2[k] = static_cast<float>(a >= 0 ? d * b / (2 * o1) : b < 0 ? -across : across);
        return static_cast<float>(o1);
    });
    for (int32_t j = 2; j <= ny - 1; ++j)
        for (int32_t i = 2; i <= nx - 1; ++i) {
            const std::ptrdiff_t k = grid_at(nx, i, j);
            out1[k] = r1[k];
            out2[k] = r2[k];
        }
    nimbo::trace("G2G10 END");
}

void G2G1(const float* u, const float* v, const float* f, const float* dx, const float* dy,
          int32_t nx, int16_t ny, float* out) {
    nimbo::trace("G2G1 start");
    const std::vector<float> r = interior(nx, ny, [&](int32_t i, int32_t j) {
        const float us = u[grid_at(nx, i, j - 1)], un = u[grid_at(nx, i, j + 1)];
        const float vw = v[grid_at(nx, i - 1, j)], ve = v[grid_at(nx, i + 1, j)];
        if (stencil_missing(us) || stencil_missing(un) || stencil_missing(vw) ||
            stencil_missing(ve))
            return kStencilMiss;
        const std::ptrdiff_t k = grid_at(nx, i, j);
        return ((ve - vw) / dx[k] + (us - un) / dy[k]) * 0.5f + f[k];
    });
    for (int32_t j = 1; j <= ny; ++j)
        for (int32_t i = 1; i <= nx; ++i) {
            const std::ptrdiff_t k = grid_at(nx, i, j);
            const bool border = i == 1 || i == nx || j == 1 || j == ny;
            out[k] = border ? kStencilMiss : r[k];
        }
    nimbo::trace("G2G1 END");
}

void G2G17(const float* u, const float* v, int32_t nx, int16_t ny, float* out) {
    nimbo::trace("G2G17 start");
    const std::vector<float> r = interior(nx, ny, [&](int32_t i, int32_t j) {
        const std::ptrdiff_t k = grid_at(nx, i, j);
        float m = out[k];
        if (stencil_missing(u[k]) || stencil_missing(v[k])) return m;
        for (int32_t dj = -1; dj <= 1; ++dj)
            for (int32_t di = -1; di <= 1; ++di) {
                if (di == 0 && dj == 0) continue;
                const std::ptrdiff_t n = grid_at(nx, i + di, j + dj);
                if (stencil_missing(u[n]) || stencil_missing(v[n])) continue;
                const float p = std::fabs(u[n] * u[k] + v[n] * v[k]);
                if (m > 1.0E36f || m < p) m = p;
            }
        return m < 1.0E36f ? std::sqrt(m) : m;
    });
    for (int32_t j = 2; j <= ny - 1; ++j)
        for (int32_t i = 2; i <= nx - 1; ++i)
            out[grid_at(nx, i, j)] = r[grid_at(nx, i, j)];
    nimbo::trace("G2G17 END");
}

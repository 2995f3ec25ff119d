#include "core/grid/smoothing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "kit/trace.h"

using nimbo::grid_at;

namespace {

// Three-point rule along one edge line of n points spaced by stride, in
// place, the first and last points fixed.
void smooth_edge(float* a, int32_t n, std::ptrdiff_t stride, float s) {
    const float side = s / 2, centre = 1 - s;
    for (int32_t k = 1; k + 1 < n; ++k) {
        float* p = a + k * stride;
        *p = side * (p[-stride] + p[stride]) + centre * *p;
    }
}

// The cell (1..hi) whose lower corner a position belongs to; positions
// below the first or beyond the last cell take that cell.
int32_t cell(float p, int32_t hi) {
    if (!(p >= 1.0f)) return 1;
    if (p >= static_cast<float>(hi)) return hi;
    return static_cast<int32_t>(p);
}

} // namespace

void SMOOTH1(float* a, int32_t nx, int32_t ny, float s) {
    if (nx < 1 || ny < 1) return;
    if (nx >= 3 && ny >= 3) {
        const float wc = (1 - s) * (1 - s), ws = s * (1 - s) / 2, wd = s * s / 4;
        // New rows wait in a two-row buffer until the row above is done.
        std::vector<float> buf(2 * static_cast<std::size_t>(nx));
        const auto row = [&](int32_t j) { return a + grid_at(nx, 1, j); };
        const auto slot = [&](int32_t j) {
            return buf.data() + (j % 2) * static_cast<std::ptrdiff_t>(nx);
        };
        for (int32_t j = 2; j <= ny - 1; ++j) {
            const float* rs = row(j - 1);
            const float* r = row(j);
            const float* rn = row(j + 1);
            float* out = slot(j);
            for (int32_t i = 1; i < nx - 1; ++i)
                out[i] = wc * r[i] + ws * (r[i - 1] + r[i + 1] + rs[i] + rn[i]) +
                         wd * (rs[i - 1] + rs[i + 1] + rn[i - 1] + rn[i + 1]);
            if (j > 2) std::copy(slot(j - 1) + 1, slot(j - 1) + nx - 1, row(j - 1) + 1);
        }
        std::copy(slot(ny - 1) + 1, slot(ny - 1) + nx - 1, row(ny - 1) + 1);
    }
    if (nx >= 3) {
        smooth_edge(a, nx, 1, s);
        if (ny > 1) smooth_edge(a + grid_at(nx, 1, ny), nx, 1, s);
    }
    if (ny >= 3) {
        smooth_edge(a, ny, nx, s);
        if (nx > 1) smooth_edge(a + (nx - 1), ny, nx, s);
    }
}

void SMOOTH(float* a, float* b, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1,
            int16_t j2, float x) {
    nimbo::trace("smooth start");
    const int32_t c1 = std::max<int32_t>(1, i1), c2 = std::min<int32_t>(nx, i2);
    const int32_t r1 = std::max<int32_t>(1, j1), r2 = std::min<int32_t>(ny, j2);
    for (int32_t j = r1; j <= r2; ++j) {
        const int32_t jm = std::max(j - 1, r1), jp = std::min(j + 1, r2);
        for (int32_t i = c1; i <= c2; ++i) {
            const int32_t im = std::max(i - 1, c1), ip = std::min(i + 1, c2);
            b[grid_at(nx, i, j)] =
                (a[grid_at(nx, i, j)] + x * (a[grid_at(nx, im, j)] + a[grid_at(nx, ip, j)] +
                                             a[grid_at(nx, i, jm)] + a[grid_at(nx, i, jp)])) /
                (1 + 4 * x);
        }
    }
    nimbo::for_window(nx, c1, c2, r1, r2, [&](std::ptrdiff_t k) { a[k] = b[k]; });
    nimbo::trace("smooth end");
}

const nimbo::GwfsWeights& nimbo::gwfs_weights(int32_t n) {
    // The weights of the last n asked for: needs no reset.
    static std::optional<GwfsWeights> kept;
    if (kept && kept->n == n) return *kept;
    GwfsWeights w;
    w.n = n;
    const double wavelength = std::max(n, 2);
    w.sigma = wavelength / 4.442883;
    w.half = std::clamp(static_cast<int32_t>(std::round(2 * w.sigma)), 1, 29);
    const double s2 = w.sigma * w.sigma;
    w.norm = 1.0 / (std::numbers::pi * s2);
    for (int32_t p = 0; p <= w.half; ++p)
        w.g[p] = std::exp(-static_cast<double>(p) * p / s2);
    // T: the weights on one axis, on the diagonal, and twice those above it,
    // so that the centre weight 1 - 4T makes the kernel sum to 1.
    double t = 0;
    for (int32_t p = 1; p <= w.half; ++p) {
        t += w.g[p] * w.norm + w.g[p] * w.g[p] * w.norm;
        for (int32_t q = p + 1; q <= w.half; ++q)
            t += 2 * w.g[p] * w.g[q] * w.norm;
    }
    w.centre = 1 - 4 * t;
    kept = w;
    return *kept;
}

void GWFS(float* a, int32_t n, int32_t nx, int32_t ny) {
    nimbo::trace((nimbo::ListLine("gwfs start ") << n).str());
    if (nx < 1 || ny < 1) {
        nimbo::trace("gwfs END ");
        return;
    }
    const nimbo::GwfsWeights& w = nimbo::gwfs_weights(n);
    const int32_t h = w.half;
    // The kernel is the separable Gaussian with its centre weight changed:
    // both sums are a row pass, a column pass and a centre correction.
    const double extra = w.centre - w.norm; // centre weight less its Gaussian part
    const auto axis_sum = [&](int32_t k, int32_t len) {
        double s = 0;
        for (int32_t d = -std::min(h, k - 1); d <= std::min(h, len - k); ++d)
            s += w.g[std::abs(d)];
        return s;
    };
    std::vector<double> sx(nx + 1), sy(ny + 1);
    for (int32_t i = 1; i <= nx; ++i)
        sx[i] = axis_sum(i, nx);
    for (int32_t j = 1; j <= ny; ++j)
        sy[j] = axis_sum(j, ny);

    std::vector<double> rows(nimbo::grid_points(nx, ny), 0.0);
    for (int32_t j = 1; j <= ny; ++j) {
        const float* in = a + grid_at(nx, 1, j);
        double* out = rows.data() + grid_at(nx, 1, j);
        for (int32_t d = -h; d <= h; ++d) {
            const double g = w.g[std::abs(d)];
            const int32_t lo = std::max(0, -d), hi = std::min(nx, nx - d);
            for (int32_t i = lo; i < hi; ++i)
                out[i] += g * in[i + d];
        }
    }
    std::vector<double> acc(nx);
    for (int32_t j = 1; j <= ny; ++j) {
        std::fill(acc.begin(), acc.end(), 0.0);
        for (int32_t d = -std::min(h, j - 1); d <= std::min(h, ny - j); ++d) {
            const double g = w.g[std::abs(d)];
            const double* in = rows.data() + grid_at(nx, 1, j + d);
            for (int32_t i = 0; i < nx; ++i)
                acc[i] += g * in[i];
        }
        float* out = a + grid_at(nx, 1, j);
        for (int32_t i = 0; i < nx; ++i) {
            const double den = sx[i + 1] * sy[j] * w.norm + extra;
            if (den == 0) continue;
            out[i] = static_cast<float>((acc[i] * w.norm + extra * out[i]) / den);
        }
    }
    nimbo::trace("gwfs END ");
}

void INTR(const float* a, int32_t nx, int32_t ny, float x, float y, float& val,
          nimbo::GridValueStatus& iret, int32_t nxd, int32_t) {
    iret = nimbo::kNoFailure;
    const int32_t d = cell(x, std::max(1, nx - 1));
    const int32_t e = cell(y, std::max(1, ny - 1));
    // A grid one point wide has no second column (row): its cell is flat.
    const int32_t d1 = std::min(d + 1, nx), e1 = std::min(e + 1, ny);
    const float fx = x - static_cast<float>(d), fy = y - static_cast<float>(e);
    const float f = a[grid_at(nxd, d, e)], g = a[grid_at(nxd, d, e1)];
    const float h = a[grid_at(nxd, d1, e)], k = a[grid_at(nxd, d1, e1)];
    val = f + fy * (g - f) + (h - f + fy * (f + k - g - h)) * fx;
}

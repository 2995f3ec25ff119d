/*
 * Turns a stack of pressure levels into entropy and potential vorticity, working through the
 * vertical at each point. PVETC fills the entropy of the whole stack first, because its second
 * pass differences entropy between levels below and above the current one. That pass gathers the
 * point's heights into one column and has RSEARCH1 find the bracketing levels. Stack arrays are
 * indexed k * np + point, with k = 0 at the bottom.
 */
#include "diagnostics/dynamic/pv_column.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "kit/trace.h"

namespace {

using nimbo::is_absent;

constexpr double kCp = 1004.6;
constexpr double kR = 287.05;
constexpr double kKappa = 0.2857356; // R / cp

} // namespace

void RSEARCH1(int32_t n, const float* x, int32_t m, const float* zt, int32_t* l) {
    if (n < 1) {
        std::fill_n(l, std::max(m, 0), n);
        return;
    }
    const bool ascending = x[n - 1] >= x[0];
    for (int32_t t = 0; t < m; ++t) {
        const float target = zt[t];
        int32_t a = 0;
        // The direction comes from the end values alone, so the column must be monotonic. Equal
        // values are counted: for 100, 200, 300 and a target of 200 the result is 2.
        if (ascending)
            while (a < n && !(x[a] > target))
                ++a;
        else
            while (a < n && !(x[a] < target))
                ++a;
        l[t] = a;
    }
}

void PVETC(int16_t n, const float* p, const float* px, const float* py, const float* t,
           const float* tx, const float* ty, const float* z, const float* u, const float* v,
           const float* za, float* s, float* q, float* pv, int32_t nx, int32_t ny) {
    nimbo::trace((nimbo::ListLine("PVetc start ") << n).str());
    const std::size_t np =
        nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;
    const auto levels = static_cast<std::size_t>(std::max<int16_t>(n, 0));

    for (std::size_t k = 0; k < levels * np; ++k) {
        const float tk = t[k], pk = p[k];
        // Both logarithms are 0 at 200 K and 1000 hPa, the zero point of this entropy.
        s[k] = is_absent(tk) || is_absent(pk) || !(tk > 0.0f) || !(pk > 0.0f)
                   ? nimbo::GMISS
                   : static_cast<float>(kCp * std::log(tk / 200.0) - kR * std::log(pk / 1000.0));
    }

    std::vector<float> column(levels);
    for (std::size_t point = 0; point < np; ++point) {
        for (std::size_t k = 0; k < levels; ++k)
            column[k] = z[k * np + point];
        for (std::size_t k = 0; k < levels; ++k) {
            const std::size_t at = k * np + point;
            q[at] = pv[at] = nimbo::GMISS;
            // The 5 m offsets put the level itself between the targets. For heights 100, 500 and
            // 900 m, the middle level finds 1 and 2, hence the levels at 100 and 900 m; the bottom
            // level finds 0 and 1, and the limits below make that 100 and 500 m.
            const float targets[2] = {column[k] - 5.0f, column[k] + 5.0f};
            int32_t found[2] = {0, 0};
            RSEARCH1(n, column.data(), 2, targets, found);
            const auto lo = static_cast<std::size_t>(std::max(found[0], 1) - 1);
            const auto hi =
                static_cast<std::size_t>(std::min(found[1] + 1, static_cast<int32_t>(n)) - 1);
            const std::size_t a = lo * np + point, b = hi * np + point;
            // T and P of the level need no test of their own: its entropy is missing whenever
            // either is absent or not positive, which also protects the divisions by them below.
            bool missing = false;
            for (const float x : {z[a], z[b], s[a], s[b], u[a], u[b], v[a], v[b], s[at], za[at],
                                  tx[at], ty[at], px[at], py[at]})
                missing = missing || is_absent(x);
            const double dz = static_cast<double>(z[b]) - z[a];
            // The depth is 0 when both ends are the same level, as in a stack of one.
            if (missing || dz == 0.0) continue;
            const double sz = (static_cast<double>(s[b]) - s[a]) / dz;
            const double uz = (static_cast<double>(u[b]) - u[a]) / dz;
            const double vz = (static_cast<double>(v[b]) - v[a]) / dz;
            const double tk = t[at], pk = p[at];
            const double sx = kCp * tx[at] / tk - kR * px[at] / pk;
            const double sy = kCp * ty[at] / tk - kR * py[at] / pk;
            // 100 P is in Pa, and dividing by kappa T gives density times cp, as kappa is R / cp.
            const double value = (za[at] * sz - vz * sx + uz * sy) / (100.0 * pk / (kKappa * tk));
            // 200 exp(S / cp) is the potential temperature, and the remaining factor 1.0E6
            // converts to PVU.
            const double vorticity = value * 2.0E8 * std::exp(s[at] / kCp);
            if (!std::isfinite(vorticity)) continue;
            q[at] = static_cast<float>(value);
            pv[at] = static_cast<float>(vorticity);
        }
    }
    nimbo::trace("PVetc end ");
}

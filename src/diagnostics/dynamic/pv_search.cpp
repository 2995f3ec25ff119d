/*
 * Finds the layer in which a potential-vorticity column passes a threshold and evaluates one
 * quantity there. P2PV chooses the threshold row once for the whole grid, then copies each usable
 * point's pressure and vorticity out of the stack. crossing limits the search by pressure, using
 * levels_at_least, and returns the layer, from which P2PV forms the weight w between its two
 * levels. The output is filled with 9.9E31 first, so leaving early for a point, or for the whole
 * call, leaves missing values behind.
 */
#include "diagnostics/dynamic/pv_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/pv_column.h"

namespace nimbo {

const PvThresholds& pv_thresholds() {
    // Built once on first use; the returned reference stays valid for the rest of the run.
    static const PvThresholds table = [] {
        PvThresholds t;
        for (int32_t r = 0; r < PvThresholds::kRows; ++r) {
            // Row index 0 gives 5 x 0.1 = 0.5 and index 39 gives 44 x 0.1 = 4.4.
            t.value[static_cast<std::size_t>(r)] = static_cast<float>(r + 5) * 0.1f;
            t.top[static_cast<std::size_t>(r)] = 50.0f;
            t.fraction[static_cast<std::size_t>(r)] = 0.8f;
        }
        return t;
    }();
    return table;
}

} // namespace nimbo

namespace {

using nimbo::GMISS;
using nimbo::is_absent;

constexpr float kCheckOffset = 2500.0f;       // hPa
constexpr float kGasOverGravity = 29.290815f; // m/K

// The number of levels of the column (bottom first) with pressure at
// least `target`.
int32_t levels_at_least(const std::vector<float>& p, float target) {
    // Pressure must fall with the index, because RSEARCH1 counts values not below the target only
    // in a descending column.
    int32_t found = 0;
    RSEARCH1(static_cast<int32_t>(p.size()), p.data(), 1, &target, &found);
    return found;
}

// The 1-based lower level of the layer holding the surface of S, 0 when
// there is none.
int32_t crossing(const std::vector<float>& p, const std::vector<float>& q, float s, float top,
                 float bottom) {
    // For levels 1000, 850, 700, 500, 300 and 50 hPa with limits 800 and 50, m is 3 and n is 6, so
    // the layers tried run from 300-50 down to 700-500.
    const int32_t m = 1 + levels_at_least(p, bottom);
    const int32_t n = levels_at_least(p, top);
    for (int32_t l = n - 1; l >= m; --l) {
        const float ql = q[static_cast<std::size_t>(l - 1)], qu = q[static_cast<std::size_t>(l)];
        // The strict upper comparison makes qu greater than ql, so the caller's division for w
        // cannot be by zero and w lies from 0 up to but not including 1.
        if (is_absent(ql) || is_absent(qu) || !(ql <= s && s < qu)) continue;
        // For a layer based at 300 hPa this asks for levels of at least 2800 hPa; with none, the
        // count 0 becomes 1 and the check starts at the bottom level. A value above S beneath the
        // layer then rules it out, even at a level under the search range.
        const int32_t w =
            std::max(1, levels_at_least(p, p[static_cast<std::size_t>(l - 1)] + kCheckOffset));
        bool below = true;
        for (int32_t k = w; k < l && below; ++k) {
            const float qk = q[static_cast<std::size_t>(k - 1)];
            below = is_absent(qk) || qk <= s;
        }
        if (below) return l;
    }
    return 0;
}

} // namespace

void P2PV(int16_t nl, const float* p, const float* q, const std::array<const float*, 3>& f,
          int32_t nrow, const float* thresh, float target, const float* ptop, const float* pfrac,
          const float* psfc, int16_t kind, int32_t nx, int32_t ny, float* out) {
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    std::fill_n(out, np, GMISS);
    const auto levels = static_cast<std::size_t>(std::max<int16_t>(nl, 0));
    // Only the row naming the target decides the result. Rows and targets
    // are tenths of a PVU made in single precision (r x 0.1 against
    // code / 10 or 2 +- code / 10), which need not agree in the last bit:
    // they are compared in whole tenths.
    int32_t row = -1;
    // A target that is not finite becomes -1, which matches no row because negative thresholds are
    // passed over.
    const long tenths = std::isfinite(target) ? std::lround(target * 10.0f) : -1;
    for (int32_t r = 0; r < nrow && row < 0; ++r)
        if (thresh[r] >= 0.0f && std::lround(thresh[r] * 10.0f) == tenths) row = r;
    if (row < 0 || levels < 2) return;
    const float s = thresh[row];
    // Kind 1 reads the first column alone, while kinds 2 and 3 read all three.
    const bool needs[3] = {true, kind == 2 || kind == 3, kind == 2 || kind == 3};
    for (int c = 0; c < 3; ++c)
        if (needs[c] && f[static_cast<std::size_t>(c)] == nullptr) return;

    std::vector<float> pc(levels), qc(levels);
    for (std::size_t point = 0; point < np; ++point) {
        if (is_absent(psfc[point])) continue;
        bool missing = false;
        for (std::size_t k = 0; k < levels; ++k) {
            pc[k] = p[k * np + point];
            qc[k] = q[k * np + point];
            missing = missing || is_absent(pc[k]);
        }
        // One missing pressure drops the point, since the level counts rely on an ordered column.
        // Missing vorticity is left to crossing, which skips only the layers it touches.
        if (missing) continue;
        const int32_t l = crossing(pc, qc, s, ptop[row], pfrac[row] * psfc[point]);
        if (l == 0) continue;
        const std::size_t lo = static_cast<std::size_t>(l - 1) * np + point, hi = lo + np;
        // With S = 2 between 1.5 and 3.5, w is 0.25.
        const float w = (s - qc[static_cast<std::size_t>(l - 1)]) /
                        (qc[static_cast<std::size_t>(l)] - qc[static_cast<std::size_t>(l - 1)]);
        float a[3][2] = {};
        for (int c = 0; c < 3; ++c) {
            if (!needs[c]) continue;
            a[c][0] = f[static_cast<std::size_t>(c)][lo];
            a[c][1] = f[static_cast<std::size_t>(c)][hi];
            missing = missing || is_absent(a[c][0]) || is_absent(a[c][1]);
        }
        if (missing) continue;
        // Any other kind keeps this value, so the point stays missing.
        double value = GMISS;
        if (kind == 1) {
            value = a[0][0] + w * (a[0][1] - a[0][0]);
        } else if (kind == 2) {
            // From the lower level up through w of the layer's depth.
            const double t = a[2][0] + w * (a[2][1] - a[2][0]);
            // First-order allowance for the mean temperature of the part crossed: 250 K at the
            // base and 240 K at the surface give 1.02, so pressure falls faster through the colder
            // air.
            const double correction = 1.0 - (t / a[2][0] - 1.0) / 2.0;
            value = a[0][0] *
                    std::exp(correction * (-w * (a[1][1] - a[1][0])) / (kGasOverGravity * a[2][0]));
        } else if (kind == 3) {
            const double speed0 = std::hypot(a[1][0], a[2][0]),
                         speed1 = std::hypot(a[1][1], a[2][1]);
            // This is a difference of speeds, not of vectors: a wind that turns with height at
            // constant speed gives 0.
            value = (speed1 - speed0) / (static_cast<double>(a[0][1]) - a[0][0]);
        }
        if (!is_absent(static_cast<float>(value))) out[point] = static_cast<float>(value);
    }
}

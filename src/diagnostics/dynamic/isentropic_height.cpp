#include "diagnostics/dynamic/isentropic_height.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "kit/trace.h"
#include "sounding/library/potential.h"
#include "sounding/library/virtual.h"

namespace {

using nimbo::GMISS;
using nimbo::is_absent;

constexpr float kGasOverGravity = 29.27f; // m/K

// One level's planes: pressure (hPa), height (m), temperature and dew
// point (K); the dew point plane holds the potential temperature once the
// heights are rebuilt.
struct HeightLevel {
    std::vector<float> p, z, t, td;
};

// Temperature levels missing (at their first point) between present ones:
// one between two present levels is their mean, two take thirds of the
// step from the level below to the one above them.
void bridge_temperatures(std::vector<HeightLevel>& col) {
    const auto n = static_cast<int32_t>(col.size());
    const auto present = [&](int32_t k) { return k < n && !is_absent(col[k].t.front()); };
    for (int32_t k = 1; k < n; ++k) {
        if (present(k) || !present(k - 1)) continue;
        const auto& below = col[k - 1].t;
        if (present(k + 1)) {
            const auto& above = col[k + 1].t;
            for (std::size_t q = 0; q < below.size(); ++q)
                col[k].t[q] = is_absent(below[q]) || is_absent(above[q])
                                  ? GMISS
                                  : 0.5f * (below[q] + above[q]);
        } else if (present(k + 2)) {
            const auto& above = col[k + 2].t;
            for (std::size_t q = 0; q < below.size(); ++q) {
                const bool missing = is_absent(below[q]) || is_absent(above[q]);
                const float step = (above[q] - below[q]) / 3.0f;
                col[k].t[q] = missing ? GMISS : below[q] + step;
                col[k + 1].t[q] = missing ? GMISS : below[q] + 2.0f * step;
            }
        }
    }
}

// Virtual temperature (C) of one level at a point; the temperature itself
// where the dew point is missing.
float virtual_c(const HeightLevel& l, std::size_t q) {
    if (is_absent(l.td[q])) return l.t[q] - 273.15f;
    return TV(l.t[q], l.td[q], l.p[q]);
}

// Heights missing at a point, rebuilt upward from the level below.
void rebuild_heights(std::vector<HeightLevel>& col) {
    for (std::size_t k = 1; k < col.size(); ++k) {
        HeightLevel& up = col[k];
        const HeightLevel& low = col[k - 1];
        for (std::size_t q = 0; q < up.z.size(); ++q) {
            if (!is_absent(up.z[q])) continue;
            if (is_absent(low.z[q]) || is_absent(low.p[q]) || is_absent(up.p[q]) ||
                is_absent(low.t[q]) || is_absent(up.t[q]) || !(low.p[q] > 0.0f) ||
                !(up.p[q] > 0.0f))
                continue;
            const float tv = 0.5f * (virtual_c(low, q) + virtual_c(up, q));
            const float z =
                low.z[q] + kGasOverGravity * (tv + 273.15f) * std::log(low.p[q] / up.p[q]);
            up.z[q] = std::isfinite(z) ? z : GMISS;
        }
    }
}

} // namespace

void THTAHGHT(float* hout, std::span<const nimbo::C4> levels, int32_t nlev, int32_t thetat,
              int32_t& npts, int32_t nx, int32_t ny) {
    using namespace nimbo;
    trace("thtahght start");
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    npts = static_cast<int32_t>(np);
    const auto n =
        static_cast<std::size_t>(std::clamp<int32_t>(nlev, 0, static_cast<int32_t>(levels.size())));
    if (np == 0) return;

    std::vector<HeightLevel> col(n);
    {
        const RequestWordsGuard guard;
        const int16_t hour = SPCBLK.IFHR;
        for (std::size_t k = 0; k < n; ++k) {
            HeightLevel& l = col[k];
            for (auto* g : {&l.p, &l.z, &l.t, &l.td})
                g->resize(np);
            // Missing values where not fetched.
            nimbo::ignore_status(fetch_level_field("PRES", levels[k], hour, l.p.data(), nx, ny));
            nimbo::ignore_status(fetch_stored_field("HGHT", levels[k], hour, l.z.data(), nx, ny));
            nimbo::ignore_status(fetch_stored_field("TEMP", levels[k], hour, l.t.data(), nx, ny));
            nimbo::ignore_status(fetch_stored_field("DWPT", levels[k], hour, l.td.data(), nx, ny));
        }
    }
    bridge_temperatures(col);
    rebuild_heights(col);

    // Potential temperature level by level (the pressure factor is kept
    // while the pressure stays the same).
    for (HeightLevel& l : col)
        for (std::size_t q = 0; q < np; ++q) {
            const float t = l.t[q], p = l.p[q];
            l.td[q] = is_absent(t) || is_absent(p) || !(p > 0.0f) ? GMISS : THETAK(t, p);
        }
    const auto target = static_cast<float>(thetat);
    for (std::size_t q = 0; q < np; ++q) {
        float h = GMISS;
        // The first level from the second up to the second-highest whose
        // potential temperature is above the target; a missing value before
        // the crossing leaves the point without a height.
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const float th0 = col[k - 1].td[q], th1 = col[k].td[q];
            if (is_absent(th0) || is_absent(th1)) break;
            if (!(th1 > target)) continue;
            const float z0 = col[k - 1].z[q], z1 = col[k].z[q];
            if (!is_absent(z0) && !is_absent(z1)) h = z0 + (target - th0) * (z1 - z0) / (th1 - th0);
            break;
        }
        hout[q] = std::isfinite(h) ? h : GMISS;
    }
    trace("thtahght end");
}

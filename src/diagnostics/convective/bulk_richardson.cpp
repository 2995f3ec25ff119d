// The bulk Richardson number of the columns and its shear term.
#include <algorithm>
#include <vector>

#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/shear.h"
#include "diagnostics/convective/shear_profile.h"
#include "sounding/records.h"

namespace nimbo {

namespace {
constexpr float kLowLayer = 500.0f; // m above the ground
constexpr float kLimit = 200.0f, kAboveLimit = 200.1f;
} // namespace

// The order of the tests matters: CAPE is judged before shear, so a column with neither gives 0
// and not the capped value. CAPE 2500 with shear 50 gives 50; with shear 10 the quotient 250
// becomes 200.1.
float bulk_richardson(float cape, float shear) {
    if (is_missing(cape) || is_missing(shear)) return GMISS;
    if (!(cape > 0.0f)) return 0.0f;
    if (!(shear > 0.0f)) return kAboveLimit;
    const float x = cape / shear;
    return x > kLimit ? kAboveLimit : x;
}

} // namespace nimbo

// Half the squared difference between the mean wind of the levels chosen for SHRBLK's layer and
// that of the levels up to kLowLayer, written to slot nslot (from 1). Differences of 6 and 8 give
// 0.5 * (36 + 64) = 50.
void CALCBRSH(float* grid, std::span<const float> column, int32_t nlev, std::span<const float> zsfc,
              int16_t nslot, int32_t nx, int32_t ny, int32_t flag) {
    using namespace nimbo;
    if ((flag != 1 && flag != 2) || nslot < 1) return;
    const std::size_t points =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    float* out = grid + static_cast<std::size_t>(nslot - 1) * points;
    const ShearLayer layer{ShearLayerKind::kHeight, static_cast<float>(SHRBLK.bottom),
                           static_cast<float>(SHRBLK.top)};
    ColumnSounding sounding;
    WindProfile all, prof;
    for (std::size_t q = 0; q < points; ++q) {
        column_sounding(column, nlev, points, q, PCLBLK.column_levels, SPCBLK.LVL, sounding);
        shear_sounding(sounding.prof);
        sounding_winds(sounding.prof, all);
        float ground = sounding_ground(sounding.prof);
        // zsfc stands in only when the sounding gives no ground and the span reaches this point.
        if (is_missing(ground) && q < zsfc.size()) ground = zsfc[q];
        select_profile(all, ground, layer, prof);
        float lu = 0, lv = 0, u = 0, v = 0;
        const bool ok = layer_mean_wind(prof, levels_through(prof, ground, kLowLayer), lu, lv) &&
                        layer_mean_wind(prof, prof.size(), u, v);
        out[q] = ok ? 0.5f * ((u - lu) * (u - lu) + (v - lv) * (v - lv)) : GMISS;
    }
}

void CALCBRCH(float* grid, std::span<const float> column, int32_t nlev, std::span<const float> zsfc,
              int32_t nx, int32_t ny, const nimbo::C4& level, float aux, int16_t iflg,
              nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    // CAPE goes into grid first, -1 where there is no free convection, and the last loop replaces
    // it in place by the ratio.
    CALCCAPE(grid, column, nlev, zsfc, nx, ny, level, aux, 1, ierr);
    const bool deep = iflg == 2;
    // CALCBRSH reads its layer from this shared record, so it is set before the shear is
    // requested; it is not restored afterwards.
    SHRBLK = {1, 0, deep ? 9000 : 6000};
    const std::size_t points =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    // Preset to missing, so a point the request leaves unfilled gives a missing ratio.
    std::vector<float> shear(points, GMISS);
    GETSHEAR(C10(deep ? "DBRSH" : "BRSH"), shear.data(), 1, C4("0000"), C4("0000"), nx, ny, ierr);
    for (std::size_t q = 0; q < points; ++q)
        grid[q] = bulk_richardson(grid[q], shear[q]);
}

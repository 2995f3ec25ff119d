/*
 * Turns a vector pair into its divergence scaled by pressure, with the arithmetic kept apart from
 * the command. CALCVFORCE obtains the map spacing and the pressure of the request's level, then
 * calls vector_forcing, which marks the missing points, differences copies of the pair and scales
 * the sum. Failures return before that call, so the result array is then left as it came.
 */
#include "diagnostics/dynamic/vector_forcing.h"

#include <algorithm>
#include <vector>

#include "core/grid/derivs.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

float vector_forcing_factor(float p) {
    // The 100 turns hPa into Pa. Halving the pressure doubles the factor: 250 hPa gives about
    // -22,963.
    return -2.0E6f * 287.04f / (100.0f * p);
}

void vector_forcing(const float* a, const float* b, const float* dmap, float p, int32_t nx,
                    int32_t ny, float* out) {
    const auto np = static_cast<std::size_t>(grid_points(nx, ny));
    MissingMask missing;
    mark_absent({a, np}, missing);
    mark_absent({b, np}, missing);
    missing = spread(missing, nx, ny);
    // Added after the spread, so a bad spacing removes its own point and not the neighbours.
    for (std::size_t q = 0; q < np; ++q)
        if (is_absent(dmap[q]) || !(dmap[q] > 0.0f)) missing[q] = 1;
    const std::vector<float> fa = finite_copy({a, np}), fb = finite_copy({b, np});
    std::vector<float> ax(np), by(np);
    const auto i2 = static_cast<int16_t>(nx), j2 = static_cast<int16_t>(ny);
    // Both derivatives are finished before out is written, which is what lets out be a or b.
    DDX(fa.data(), ax.data(), dmap, nx, ny, 1, i2, 1, j2);
    DDY(fb.data(), by.data(), dmap, nx, ny, 1, i2, 1, j2);
    const float k = vector_forcing_factor(p);
    for (std::size_t q = 0; q < np; ++q)
        out[q] = missing[q] ? GMISS : k * (ax[q] + by[q]);
}

} // namespace nimbo

void CALCVFORCE(const float* a, const float* b, float* result, int32_t nx, int32_t ny,
                nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    trace("CALC(VFORCE) START");
    const auto end = [&](DiagnosticStatus st) {
        ierr = st;
        trace("CALC(VFORCE) END");
    };
    std::vector<float> dmap(static_cast<std::size_t>(grid_points(nx, ny)));
    if (const DiagnosticStatus st = fetch_map_field("DMAP", dmap); st != kNoFailure) return end(st);
    ColumnLevels column;
    if (const DiagnosticStatus st = read_column_levels("CALCVFORCE", column); st != kNoFailure)
        return end(st);
    // The position counts from 1, hence k - 1 below; 0 means not found.
    const int32_t k = column.find(SPCBLK.LVL);
    if (k == 0) {
        runlog::line("CALCVFORCE: LEVEL NOT IN COLUMN");
        return end(kForcingLevelNotInColumn);
    }
    const auto p = static_cast<float>(column.values[static_cast<std::size_t>(k - 1)]);
    vector_forcing(a, b, dmap.data(), p, nx, ny, result);
    end(kNoFailure);
}

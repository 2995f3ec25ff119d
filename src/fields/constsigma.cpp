#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/grid/missing.h"
#include "fields/constlevels.h"
#include "fields/constlevels_work.h"
#include "fields/routes.h"
#include "gridfile/levelorder.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;
using namespace nimbo::constlevels;

namespace {

// The field at the ground, for the points where the sigma level lies
// between the ground and the lowest pressure level: the file's at the
// surface, else (a stored field) at 2 m, then at 10 m, as a field asked
// for at the surface is read. Held at none of them, the level cannot be
// formed there: the field fails with the reader's status, and the reason
// names what is missing, never leaving those points silently empty.
FetchResult surface_field(const C8& name, const NamedSource& src, std::span<float> plane,
                          int32_t nx, int32_t ny, const C4& level, int16_t hour,
                          FieldStatus& passed) {
    const C4 surface(" SFC");
    FetchResult r = fetch_named(name, src, plane, nx, ny, surface, hour, passed);
    if (r.kind != Fetch::kFailed) return r;
    for (const C4 near : {C4("  2M"), C4(" 10M")}) {
        const FetchResult tried = fetch_named(name, src, plane, nx, ny, near, hour, passed);
        if (tried.kind != Fetch::kFailed) return tried;
    }
    const std::string n = name.trimmed();
    outcome::reason(n + " AT " + level.trimmed() + " HOUR " + std::to_string(hour) +
                    " CANNOT BE FORMED NEAR THE GROUND, WHERE THE SIGMA LEVEL LIES BELOW THE "
                    "LOWEST PRESSURE LEVEL: THE DATA FILE HOLDS NO " +
                    n + " AT SFC, 2M OR 10M");
    return r;
}

} // namespace

void GETCONSTSIGMA(const C8& name, float* grid, int16_t ngrid, int32_t nx, int32_t ny,
                   const C4& level, int16_t hour, SigmaStatus& status) {
    trace("getconstsigma start");
    std::vector<C4> list;
    if (!read_level_list(list)) return;
    LevelColumn ordered;
    LevelValues unused;
    int32_t count = 0, nsfcbl = 0;
    ORDERLEVELSFC(list, static_cast<int32_t>(list.size()), ordered, unused, count, nsfcbl);
    runlog::line("LEVELS = ");
    for (int32_t k = 0; k < count; ++k)
        runlog::line(ordered[static_cast<std::size_t>(k)].str());

    const std::size_t points = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::span<float> out(grid + static_cast<std::size_t>(ngrid - 1) * points, points);
    std::fill(out.begin(), out.end(), GMISS);

    // The column: the surface (sigma 1000), then the pressure levels bottom up.
    const C4 surface(" SFC");
    std::vector<C4> column{surface};
    for (int32_t k = 0; k < count; ++k)
        if (ordered[static_cast<std::size_t>(k)] != surface)
            column.push_back(ordered[static_cast<std::size_t>(k)]);
    const int32_t levels = static_cast<int32_t>(column.size());
    const float p_top = level_number(column.back());
    const float target = level_number(C4(" " + std::string(level.view().substr(1, 3))));

    std::vector<float> psfc(points);
    {
        C4 lvl = surface;
        FieldStatus st;
        field_routes().getit(C8("PRES"), psfc.data(), nx, ny, lvl, hour, st);
        if (st != kNoFailure) {
            runlog::line("NO SURFACE PRESSURE FOUND...UNABLE TO CALCULATE ");
            runlog::line("SIGMA LEVEL");
            status = kNoSurfacePressure;
            return;
        }
    }
    for (float& p : psfc)
        if (!is_missing(p) && p > 2000.0f) p *= 0.01f;

    // Per point the pair whose sigmas enclose the target: the surface and the
    // lowest pressure level, or two consecutive pressure levels.
    Placement placed{std::vector<int32_t>(points, -1), std::vector<float>(points, 0.0f)};
    auto sigma = [&](int32_t k, std::size_t i) {
        if (k == 0) return 1000.0f;
        const float p = level_number(column[static_cast<std::size_t>(k)]);
        return 1000.0f * (p - p_top) / (psfc[i] - p_top);
    };
    std::size_t unplaced = points;
    for (int32_t k = 0; k + 1 < levels && unplaced > 0; ++k) {
        for (std::size_t i = 0; i < points; ++i) {
            if (placed.pair[i] >= 0 || is_missing(psfc[i])) continue;
            const float s_low = sigma(k, i), s_up = sigma(k + 1, i);
            // The surface pair also takes a target just under the surface's 1000.
            const bool encloses =
                k == 0 ? s_up < target && target <= s_low : s_up < target && target < s_low;
            if (!encloses) continue;
            placed.pair[i] = k;
            placed.weight[i] = (target - s_low) / (s_up - s_low);
            --unplaced;
        }
    }

    const NamedSource src = source_of(name, false);
    FieldStatus passed;
    const FieldStatus failed =
        interpolate_pairs(placed, levels, out, [&](int32_t k, std::span<float> plane) {
            if (k == 0 && src.source == Source::kPressure) {
                std::copy(psfc.begin(), psfc.end(), plane.begin());
                return FetchResult{};
            }
            if (k == 0) return surface_field(name, src, plane, nx, ny, level, hour, passed);
            const C4& lvl = column[static_cast<std::size_t>(k)];
            return fetch_named(name, src, plane, nx, ny, lvl, hour, passed);
        });
    // The fetch's status handed on as the sigma level's.
    status = handed_on<SigmaStatus>(failed != kNoFailure ? failed : passed);
    trace("getconstsigma end");
}

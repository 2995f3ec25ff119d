/*
 * Interpolates a named field to a constant height from the levels of the open file. It first rules
 * out points whose column cannot contain the height, then climbs the ordered levels to find the
 * enclosing pair and weight for each remaining point, and only then fetches the field itself on
 * the levels. The heights and the target must share one unit, which is why each height plane
 * passes through the same conversion.
 */
#include <algorithm>
#include <span>
#include <vector>

#include "core/grid/missing.h"
#include "fields/constlevels.h"
#include "fields/constlevels_work.h"
#include "fields/routes.h"
#include "gridfile/levelorder.h"
#include "gridfile/records.h"
#include "kit/trace.h"

using namespace nimbo;
using namespace nimbo::constlevels;

namespace {

// Heights in the unit of the level: feet when the feet option is on.
void to_level_unit(std::span<float> heights) {
    if (!PCLBLK.height_feet) return;
    for (float& h : heights)
        if (!is_missing(h)) h *= 3.28f;
}

bool fetch_height(const C4& level, std::span<float> plane, int32_t nx, int32_t ny, int16_t hour) {
    C4 lvl = level;
    FieldStatus st;
    field_routes().getit(C8("HGHT"), plane.data(), nx, ny, lvl, hour, st);
    if (st != kNoFailure) return false;
    to_level_unit(plane);
    return true;
}

} // namespace

void GETCONSTHGHT(const C8& name, float* grid, int16_t ngrid, int32_t nx, int32_t ny,
                  const C4& level, int16_t hour, FieldStatus& status) {
    trace("getconsthght start");
    std::vector<C4> list;
    if (!read_level_list(list)) return;
    LevelColumn column;
    LevelValues pressures;
    int32_t n = 0, nsfcbl = 0;
    ORDERLEVELNONBL(list, static_cast<int32_t>(list.size()), column, pressures, n, nsfcbl);

    const std::size_t points = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::span<float> out(grid + static_cast<std::size_t>(ngrid - 1) * points, points);
    std::fill(out.begin(), out.end(), GMISS);
    // "H030" yields 30 and so 3000, read as metres or, with the feet option on, as feet.
    const float z = level_number(C4(" " + std::string(level.view().substr(1, 3)))) * 100.0f;

    // Points under the terrain or above the highest level stay missing.
    std::vector<char> excluded(points, 0);
    std::vector<float> lower(points), upper(points);
    // The second level stands in only when the surface height cannot be fetched; if both fail, no
    // point is excluded from below.
    if (fetch_height(C4(" SFC"), lower, nx, ny, hour) ||
        (n >= 2 && fetch_height(column[1], lower, nx, ny, hour))) {
        for (std::size_t i = 0; i < points; ++i)
            if (lower[i] > z) excluded[i] = 1;
    }
    if (n >= 1 && fetch_height(column[static_cast<std::size_t>(n - 1)], upper, nx, ny, hour)) {
        for (std::size_t i = 0; i < points; ++i)
            if (upper[i] < z) excluded[i] = 1;
    }

    // The pair of levels whose heights enclose z strictly.
    Placement placed{std::vector<int32_t>(points, -1), std::vector<float>(points, 0.0f)};
    std::size_t unplaced =
        static_cast<std::size_t>(std::count(excluded.begin(), excluded.end(), 0));
    const std::size_t total_unplaced = unplaced;
    bool have_lower = n >= 1 && fetch_height(column[0], lower, nx, ny, hour);
    for (int32_t k = 1; k < n && unplaced > 0; ++k) {
        const bool have_upper =
            fetch_height(column[static_cast<std::size_t>(k)], upper, nx, ny, hour);
        if (have_lower && have_upper) {
            for (std::size_t i = 0; i < points; ++i) {
                if (excluded[i] || placed.pair[i] >= 0) continue;
                if (lower[i] < z && z < upper[i]) {
                    placed.pair[i] = k - 1;
                    // Heights 2800 and 3200 around 3000 give 0.5. The strict comparison above
                    // keeps the divisor positive.
                    placed.weight[i] = (z - lower[i]) / (upper[i] - lower[i]);
                    --unplaced;
                }
            }
        }
        // The upper plane becomes the next lower one, which saves a fetch. If its fetch failed,
        // the next pair is skipped too, so no pair spans a gap.
        std::swap(lower, upper);
        have_lower = have_upper;
    }
    // No point found a pair, so the field is never fetched and the slot stays missing throughout,
    // with success as the status.
    if (unplaced == total_unplaced) {
        trace("getconsthght end");
        status = kNoFailure;
        return;
    }

    const NamedSource src = source_of(name, true);
    FieldStatus passed;
    const FieldStatus failed =
        interpolate_pairs(placed, n, out, [&](int32_t k, std::span<float> plane) {
            const C4& lvl = column[static_cast<std::size_t>(k)];
            return fetch_named(name, src, plane, nx, ny, lvl, hour, passed);
        });
    status = failed != kNoFailure ? failed : passed;
    trace("getconsthght end");
}

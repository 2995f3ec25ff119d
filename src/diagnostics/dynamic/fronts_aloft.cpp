/*
 * Finds at each point the pressure of the level where a product F of temperature gradient and
 * temperature advection is strongest in the sense the word asks for. CALCCOLDFNTSALOFT walks the
 * column, computes F for each usable level with front_product and stores it beside that level's
 * pressure. Only when all levels are collected does it search them point by point. The search
 * relies on the output buffer starting as missing, which also marks points where nothing
 * qualifies.
 */
#include "diagnostics/dynamic/fronts_aloft.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

constexpr int32_t kTopPressure = 99; // hPa: levels reach no higher
constexpr double kScale = 1.0E9;

// One used level: its pressure plane and F.
struct FrontLevel {
    std::vector<float> pres, f;
};

// F of a level's temperature and wind; 9.9E31 where it reads a missing
// value.
std::vector<float> front_product(const std::vector<float>& t, const float* u, const float* v,
                                 const std::vector<float>& dmap, int32_t nx, int32_t ny) {
    const std::size_t np = t.size();
    MissingMask missing;
    // Temperature is differenced and so is spread to its neighbours; wind and spacing are read
    // only at the point and are marked afterwards.
    mark_absent(t, missing);
    missing = spread(missing, nx, ny);
    mark_absent({u, np}, missing);
    mark_absent({v, np}, missing);
    mark_absent(dmap, missing);
    std::vector<float> tx(np), ty(np), f(np, GMISS);
    const std::vector<float> tf = finite_copy(t);
    gradient(tf.data(), dmap.data(), nx, ny, tx.data(), ty.data());
    for (std::size_t q = 0; q < np; ++q) {
        if (missing[q]) continue;
        const double g = std::hypot(static_cast<double>(tx[q]), static_cast<double>(ty[q]));
        // F grows with the square of the gradient: a gradient of 1E-5 K/m along x with u = -20 m/s
        // gives 1E9 * 1E-5 * 2E-4 = 2.
        f[q] = static_cast<float>(kScale * g * -(u[q] * static_cast<double>(tx[q]) + v[q] * ty[q]));
    }
    return f;
}

} // namespace

void CALCCOLDFNTSALOFT(GrdStk& grid, int16_t ngrid, std::string_view word,
                       nimbo::DiagnosticStatus& ierr) {
    trace("CALCCOLDFNTSALOFT START");
    // Taken before the level loop changes the request's words, and held to the end of the routine
    // so that they are restored on every path.
    const RequestWordsGuard words;
    SNDDBG = false;
    const std::string w = C8(word).trimmed().substr(0, 3);
    const int32_t nx = grid.nx, ny = grid.ny;
    ierr = into_slots(grid, ngrid, 1, [&](std::vector<float>& out) -> DiagnosticStatus {
        const std::size_t np = out.size();
        std::vector<float> dmap(np);
        if (const DiagnosticStatus st = fetch_map_field("DMAP", dmap); st != kNoFailure) return st;
        ColumnLevels column;
        if (const DiagnosticStatus st = read_shown_levels("CALCWBZ", column); st != kNoFailure)
            return st;
        const bool cold = w == "CFA";
        // Any other word succeeds and leaves the buffer as it came, but only after the spacing and
        // the levels have been read, so their failures are still reported.
        if (!cold && w != "WFA") return kNoFailure;

        FieldFetcher fetch(nx, ny);
        std::vector<FrontLevel> used;
        std::vector<float> t(np), u(np), v(np);
        for (int32_t k = 0; k < column.size(); ++k) {
            // The comparison includes the limit itself: a level at 99 is skipped and one at 100 is
            // used.
            if (column.values[static_cast<std::size_t>(k)] <= kTopPressure) continue;
            request_single_level(column.codes[static_cast<std::size_t>(k)]);
            FrontLevel level;
            level.pres.resize(np);
            // A level lacking any of the four fields is dropped without failing the word. The
            // planes t, u and v are reused for the next level, so F has to be formed before the
            // loop moves on.
            if (fetch("PRES", level.pres.data()) != kNoFailure ||
                fetch("TEMP", t.data()) != kNoFailure || fetch("UGRD", u.data()) != kNoFailure ||
                fetch("VGRD", v.data()) != kNoFailure)
                continue;
            level.f = front_product(t, u.data(), v.data(), dmap, nx, ny);
            used.push_back(std::move(level));
        }
        // Counts the levels that survived the fetches, not those listed in the column.
        if (used.size() < 2) return kFrontsAloftTooFewLevels;

        for (std::size_t q = 0; q < np; ++q) {
            // This is the pressure of the first used level. The point is searched only if some
            // later level has a lower pressure, with both values present; otherwise it stays
            // missing.
            const float lowest = used[0].pres[q];
            bool above = false;
            for (std::size_t m = 1; m < used.size() && !above; ++m)
                above =
                    !is_missing(used[m].pres[q]) && !is_missing(lowest) && used[m].pres[q] < lowest;
            if (!above) continue;
            float best = 0.0f;
            for (const FrontLevel& l : used) {
                const float f = l.f[q];
                if (is_missing(f) || is_missing(l.pres[q])) continue;
                const bool qualifies = cold ? f >= 1.0f : f <= -1.0f;
                // The first qualifying level is taken because the output is still missing,
                // whatever best holds. After that the comparison is strict, so on equal F the
                // earlier level in the column stays.
                if (qualifies && (is_missing(out[q]) || (cold ? f > best : f < best))) {
                    best = f;
                    out[q] = l.pres[q];
                }
            }
        }
        return kNoFailure;
    });
    trace("CALCCOLDFNTSALOFT END");
}

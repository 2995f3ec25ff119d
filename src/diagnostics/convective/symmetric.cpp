/*
 * Searches the column layer by layer for the least potential vorticity among the moist layers and
 * keeps that layer's middle pressure at each point. The search is a callable handed to into_slots
 * for the result slot, while the slot above is rewritten with the vorticity of one layer after
 * another. Each layer's levels are passed on through the shared request words, so the guard on
 * those words has to live until the search is over.
 */
#include "diagnostics/convective/symmetric.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/isobaric_pv.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

constexpr float kPvThreshold = 0.05f; // PVU
constexpr float kLeastHumidity = 85.0f;
constexpr float kAboveGround = 100.0f; // hPa
constexpr int32_t kTopPressure = 99;   // hPa: layers reach no higher

// The potential vorticity of the layer between two level codes into
// slot `slot` of the stack, raised to it for the call.
DiagnosticStatus layer_pv(GrdStk& grid, int16_t slot, std::string_view pv_word, const C4& bottom,
                          const C4& top) {
    // The layer is handed to CALCPV in the request words, not as arguments. They stay changed on
    // return; the guard in CALCCSI covers them.
    SPCBLK.LVL1 = bottom;
    SPCBLK.LVL2 = top;
    const int16_t count = grid.count;
    grid.count = slot;
    DiagnosticStatus status;
    CALCPV(grid, slot, pv_word, status);
    // Put back before the status is looked at, so a failed call leaves the count unchanged too.
    grid.count = count;
    return status;
}

} // namespace

void CALCCSI(GrdStk& grid, int16_t ngrid, std::string_view word, DiagnosticStatus& ierr) {
    trace("CALCCSI START");
    const RequestWordsGuard words;
    SNDDBG = false;
    const std::string w = C8(word).trimmed();
    const int32_t nx = grid.nx, ny = grid.ny;
    if (!grid.has_slot(ngrid + 1)) {
        ierr = kNoSuchSlot;
        trace("CALCCSI END");
        return;
    }
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        ColumnLevels column;
        if (const DiagnosticStatus st = read_shown_levels("CALCCSI", column); st != kNoFailure)
            return st;
        if (w != "CSI" && w != "PSI") return kNoFailure;
        const std::size_t np = out.size();
        FieldFetcher fetch(nx, ny);
        std::vector<float> psfc(np), rh_bottom(np), rh_top(np), best(np, GMISS);
        if (const DiagnosticStatus st = fetch_surface(fetch, "PRES", psfc); st != kNoFailure)
            return st;

        const auto slot = static_cast<int16_t>(ngrid + 1);
        // Taken once for all layers: each layer_pv call refills this slot, so the values hold only
        // until the next one.
        const float* pv = grid.slot(slot);
        // With levels 1000, 925, 850 and 700 the layers are 925 to 850 and 850 to 700; two levels
        // give none.
        for (int32_t l = 2; l + 1 <= column.size(); ++l) {
            const auto b = static_cast<std::size_t>(l - 1), t = b + 1;
            const int32_t pb = column.values[b], pt = column.values[t];
            if (pb <= kTopPressure || pt <= kTopPressure) continue;
            if (const DiagnosticStatus st = layer_pv(grid, slot, w == "CSI" ? "PVTE" : "PVTS",
                                                     column.codes[b], column.codes[t]);
                st != kNoFailure)
                return st;
            if (const DiagnosticStatus st =
                    fetch_at(fetch, column.codes[b], "RELH", rh_bottom.data());
                st != kNoFailure)
                return st;
            if (const DiagnosticStatus st = fetch_at(fetch, column.codes[t], "RELH", rh_top.data());
                st != kNoFailure)
                return st;
            const float middle = 0.5f * static_cast<float>(pb + pt);
            for (std::size_t q = 0; q < np; ++q) {
                const float rb = rh_bottom[q], rt = rh_top[q];
                if (is_missing(pv[q]) || is_missing(rb) || is_missing(rt) || is_missing(psfc[q]))
                    continue;
                if (static_cast<float>(pb) > psfc[q] - kAboveGround) continue;
                // Written negated so that a NaN is rejected as well. Humidities of 90 and 80 %
                // average 85 and pass; 90 and 78 give 84 and fail.
                if (!(pv[q] < kPvThreshold) || !(0.5f * (rb + rt) >= kLeastHumidity)) continue;
                if (is_missing(out[q]) || pv[q] < best[q]) {
                    best[q] = pv[q];
                    out[q] = middle;
                }
            }
        }
        return kNoFailure;
    };
    ierr = into_slots(grid, ngrid, 1, compute);
    trace("CALCCSI END");
}

/*
 * Computes the streamfunction point by point from four grids; the word's entry fetches those grids
 * into local storage first and goes on to the arithmetic only when the four fetches succeeded.
 */
#include "diagnostics/dynamic/montgomery.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "kit/trace.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"

namespace nimbo {

void montgomery_streamfunction(const float* z, const float* t, const float* td, const float* p,
                               int32_t nx, int32_t ny, float* out) {
    const auto np = static_cast<std::size_t>(grid_points(nx, ny));
    for (std::size_t q = 0; q < np; ++q) {
        // The negated test also turns away a NaN pressure, which a plain p <= 0 would let through.
        // The inputs of a point are read before its output is written, which is what lets `out`
        // overlay one of them.
        if (is_absent(z[q]) || is_absent(t[q]) || is_absent(td[q]) || is_absent(p[q]) ||
            !(p[q] > 0.0f)) {
            out[q] = GMISS;
            continue;
        }
        const float tv = TVRK(t[q], td[q], p[q]);
        // For Z = 5000 m and Tv = 273.15 K the heat term is 0 and the result 49033.25 / 10 =
        // 4903.325.
        const float m = (9.80665f * z[q] + 1004.6f * TMKC(tv)) / 10.0f;
        out[q] = std::isfinite(m) ? m : GMISS;
    }
}

} // namespace nimbo

void CALCPSYM(float* out, int32_t nx, int32_t ny, nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    if (TRCFLG) trace(ListLine("CALCPSYM START ") << SPCBLK.IFHR);
    const auto np = static_cast<std::size_t>(grid_points(nx, ny));
    std::vector<float> t(np), z(np), td(np), p(np);
    ierr = kNoFailure;
    {
        // The guard ends with this block, so the request's words are restored before the
        // computation, after a failed fetch too.
        const RequestWordsGuard guard;
        request_single_level(guard.level());
        FieldFetcher fetch(nx, ny);
        for (const auto& [name, g] : {std::pair{"TEMP", &t}, std::pair{"HGHT", &z},
                                      std::pair{"DWPT", &td}, std::pair{"PRES", &p}})
            if (ierr = fetch(name, g->data()); ierr != kNoFailure) break;
    }
    if (ierr == kNoFailure)
        montgomery_streamfunction(z.data(), t.data(), td.data(), p.data(), nx, ny, out);
    else
        std::fill_n(out, np, GMISS);
    trace("CALCPSYM END");
}

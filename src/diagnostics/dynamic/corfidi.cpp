/*
 * Fetches the wind at four pressure levels and combines it point by point into the Corfidi vector,
 * of which the flag picks both components or one for the stack. The eight planes lie in one block
 * as u, v pairs in the order 850, 700, 500, 300 hPa, and corfidi_vector relies on the first pair
 * being 850 hPa. The level word of the shared request is changed for the fetches and put back
 * afterwards.
 */
#include "diagnostics/dynamic/corfidi.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/ingredients.h"
#include "kit/trace.h"

namespace nimbo {

void corfidi_vector(const float* const winds[8], std::size_t np, float* u, float* v) {
    for (std::size_t k = 0; k < np; ++k) {
        float su = 0.0f, sv = 0.0f;
        bool missing = false;
        for (int l = 0; l < 4; ++l) {
            const float wu = winds[2 * l][k], wv = winds[2 * l + 1][k];
            missing = missing || is_missing(wu) || is_missing(wv);
            su += wu;
            sv += wv;
        }
        // Mean less the 850 hPa wind: u of 10, 14, 20 and 28 gives 72 / 4 - 10 = 8.
        u[k] = missing ? GMISS : 0.25f * su - winds[0][k];
        v[k] = missing ? GMISS : 0.25f * sv - winds[1][k];
    }
}

} // namespace nimbo

void CALCCORFIDI(nimbo::GrdStk& stack, int16_t flag, nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    trace("CALCCORFIDI START");
    const int t = stack.count;
    const int slots = flag == 1 ? 2 : 1;
    if (t < 1 || !stack.has_slot(t + slots - 1)) {
        ierr = kNoSuchSlot;
        trace("CALCCORFIDI END");
        return;
    }
    const std::size_t np = stack.points();
    std::vector<float> block(8 * np, GMISS);
    std::array<const float*, 8> winds{};
    FieldFetcher fetch(stack.nx, stack.ny);
    const C4 kept = SPCBLK.LVL;
    ierr = kNoFailure;
    int w = 0;
    for (const char* level : {" 850", " 700", " 500", " 300"}) {
        SPCBLK.LVL = C4(level);
        for (const char* name : {"UGRD", "VGRD"}) {
            float* g = block.data() + static_cast<std::size_t>(w) * np;
            winds[static_cast<std::size_t>(w++)] = g;
            // After the first failure nothing more is fetched, and that status is kept.
            if (ierr == kNoFailure) ierr = fetch(name, g);
        }
    }
    SPCBLK.LVL = kept;
    std::vector<float> u(np, GMISS), v(np, GMISS);
    if (ierr == kNoFailure) corfidi_vector(winds.data(), np, u.data(), v.data());
    if (flag == 1) {
        std::copy(u.begin(), u.end(), stack.slot(t));
        std::copy(v.begin(), v.end(), stack.slot(t + 1));
    } else {
        const std::vector<float>& one = flag == 3 ? v : u;
        std::copy(one.begin(), one.end(), stack.slot(t));
    }
    trace("CALCCORFIDI END");
}

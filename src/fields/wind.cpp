#include "fields/wind.h"

#include "core/format/fixed_text.h"
#include "core/grid/stackops.h"
#include "core/state/request.h"
#include "fields/grdget.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::C10;
using nimbo::C4;
using nimbo::kNoFailure;

void WIND(nimbo::GrdStk& stack, int32_t nx, int32_t ny, int16_t& ngrid, int32_t, int32_t, int32_t,
          int32_t, nimbo::WindStatus& status) {
    nimbo::trace("wind start ");
    const C4 kept = nimbo::SPCBLK.LVL;
    const int32_t climo = nimbo::WRKNAM.climo;
    // Each component needs two free slots behind its own.
    if (!stack.has_slot(ngrid + 4)) {
        // The stack's own status, handed on.
        status = nimbo::handed_on<nimbo::WindStatus>(nimbo::kStackFull);
        nimbo::trace("wind end");
        return;
    }
    // The fetch's status of the second component (that of the first is
    // not read: the pair stands or falls with the second).
    auto fetch_pair = [&]() {
        int32_t wx = nx, wy = ny;
        nimbo::FieldStatus fetched;
        C10 u("UGRD");
        GRDGET(u, stack.slot(ngrid + 1), wx, wy, fetched);
        nimbo::WRKNAM.climo = climo;
        C10 v("VGRD");
        fetched = kNoFailure;
        wx = nx;
        wy = ny;
        GRDGET(v, stack.slot(ngrid + 2), wx, wy, fetched);
        status = nimbo::handed_on<nimbo::WindStatus>(fetched);
    };
    fetch_pair();
    if (status != kNoFailure && kept == " SFC") {
        for (const char* lv : {"  2M", " 10M", "B015"}) {
            nimbo::SPCBLK.LVL = C4(lv);
            fetch_pair();
            if (status == kNoFailure) break;
        }
        if (status != kNoFailure) {
            nimbo::runlog::line("NO WINDS FOUND...");
            status = nimbo::kNoSurfaceWinds;
        }
    }
    if (status == kNoFailure) {
        nimbo::WRKNAM.set(ngrid + 1, "UGRD");
        nimbo::WRKNAM.set(ngrid + 2, "VGRD");
        ngrid = static_cast<int16_t>(ngrid + 2);
    }
    nimbo::SPCBLK.LVL = kept;
    nimbo::trace("wind end");
}

// How the creator words of the stack diagnostics hand back their result.
// The executor has raised the count to T before the call; the result's
// planes go into slots T, T+1, ... and nothing else of the stack changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// Runs `compute`(out) -> status with `out` holding `planes` planes of NX
// by NY values, 9.9E31 throughout on entry. On kNoFailure the planes go into
// slots first..first+planes-1; on any other status those slots are 9.9E31
// throughout. WRKNAM's result word is 0 while it runs and 1 after. The
// status; kNoSuchSlot, with the stack untouched, when `first` is below 1
// or one of the slots does not exist.
template <class Compute>
DiagnosticStatus into_slots(GrdStk& stack, int first, int planes, Compute compute) {
    WRKNAM.result_word = 0;
    DiagnosticStatus status = kNoSuchSlot;
    if (first >= 1 && stack.has_slot(first + planes - 1)) {
        std::vector<float> out(static_cast<std::size_t>(planes) * stack.points(), GMISS);
        status = compute(out);
        if (status != kNoFailure) std::fill(out.begin(), out.end(), GMISS);
        std::copy(out.begin(), out.end(), stack.slot(first));
    }
    WRKNAM.result_word = 1;
    return status;
}

// The same into the top slot T (the stack count) and the ones above it.
template <class Compute>
DiagnosticStatus into_top_slots(GrdStk& stack, int planes, Compute compute) {
    return into_slots(stack, stack.count, planes, compute);
}

} // namespace nimbo

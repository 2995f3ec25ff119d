// The statuses of the work-grid stack's operators (core/grid/stackops.h).
// The numbers are the ones these operators have always given: GCMDS's
// callers, the log and stored macros name them.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

using StackStatus = StatusOf<struct StackFamily>;
inline constexpr StackStatus kStackDone = StackStatus::from_number(0);
inline constexpr StackStatus kTooFewGrids = StackStatus::from_number(11);
inline constexpr StackStatus kStackFull = StackStatus::from_number(12);

} // namespace nimbo

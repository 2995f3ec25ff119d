// The statuses of the work-grid stack's operators (core/grid/stackops.h).
// The numbers are the ones these operators have always given: GCMDS's
// callers, the log and stored macros name them. And the status of a grid's
// value read at a position.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

using StackStatus = StatusOf<struct StackFamily>;
inline constexpr StackStatus kStackDone = StackStatus::from_number(0);
inline constexpr StackStatus kTooFewGrids = StackStatus::from_number(11);
inline constexpr StackStatus kStackFull = StackStatus::from_number(12);

// A grid's value read at a position (GR_INTP, INTR): a position off the
// grid or a missing corner gives the value for none or an extrapolation,
// never a failure, so the family has no names of its own.
using GridValueStatus = StatusOf<struct GridValueFamily>;

} // namespace nimbo

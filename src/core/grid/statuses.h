// The statuses of the core's grid routines: the work-grid stack's operators
// (core/grid/stackops.h; GCMDS's callers, the log and stored macros name
// their numbers), a grid's statistics, the intersections of a line with a
// polyline, BARNES, and a grid's value read at a position.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

using StackStatus = StatusOf<struct StackFamily>;
inline constexpr StackStatus kStackDone = StackStatus::from_number(0);
inline constexpr StackStatus kTooFewGrids = StackStatus::from_number(11);
inline constexpr StackStatus kStackFull = StackStatus::from_number(12);

// Statistics of a grid.
using GridStatsStatus = StatusOf<struct GridStatsFamily>;
inline constexpr GridStatsStatus kTooFewValues =
    GridStatsStatus::from_number(999); // fewer than two values present
// The range is nil next to the values.
inline constexpr GridStatsStatus kConstantField = GridStatsStatus::from_number(998);

// Intersections of a line with a polyline (core/grid/interp_point.h).
using IntersectionStatus = StatusOf<struct IntersectionFamily>;
inline constexpr IntersectionStatus kNoIntersection = IntersectionStatus::from_number(2);
inline constexpr IntersectionStatus kIntersectionLimit =
    IntersectionStatus::from_number(3); // the room for points is full
inline constexpr IntersectionStatus kNoIntersectionAhead = IntersectionStatus::from_number(100);

// BARNES (core/grid/barnes.h).
using BarnesStatus = StatusOf<struct BarnesFamily>;
inline constexpr BarnesStatus kBarnesDone = BarnesStatus::from_number(0);
// No usable observation reached the grid.
inline constexpr BarnesStatus kBarnesNoData = BarnesStatus::from_number(1);
// The grid length is not positive.
inline constexpr BarnesStatus kBarnesBadLength = BarnesStatus::from_number(2);

// A grid's value read at a position (GR_INTP, INTR): a position off the
// grid or a missing corner gives the value for none or an extrapolation,
// never a failure, so the family has no names of its own.
using GridValueStatus = StatusOf<struct GridValueFamily>;

} // namespace nimbo

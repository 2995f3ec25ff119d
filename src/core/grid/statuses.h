// The statuses of the core's grid routines: the work-grid stack's operators
// (core/grid/stackops.h; GCMDS's callers, the log and stored macros name
// their numbers), a grid's statistics, the intersections of a line with a
// polyline, BARNES, and a grid's value read at a position.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

using StackStatus = StatusOf<struct StackFamily>;
inline constexpr StackStatus kStackDone = StackStatus::named(0, "kStackDone");
inline constexpr StackStatus kTooFewGrids = StackStatus::named(11, "kTooFewGrids");
inline constexpr StackStatus kStackFull = StackStatus::named(12, "kStackFull");

// Statistics of a grid.
using GridStatsStatus = StatusOf<struct GridStatsFamily>;
inline constexpr GridStatsStatus kTooFewValues =
    GridStatsStatus::named(999, "kTooFewValues"); // fewer than two values present
// The range is nil next to the values.
inline constexpr GridStatsStatus kConstantField = GridStatsStatus::named(998, "kConstantField");

// Intersections of a line with a polyline (core/grid/interp_point.h).
using IntersectionStatus = StatusOf<struct IntersectionFamily>;
inline constexpr IntersectionStatus kNoIntersection =
    IntersectionStatus::named(2, "kNoIntersection");
inline constexpr IntersectionStatus kIntersectionLimit =
    IntersectionStatus::named(3, "kIntersectionLimit"); // the room for points is full
inline constexpr IntersectionStatus kNoIntersectionAhead =
    IntersectionStatus::named(100, "kNoIntersectionAhead");

// BARNES (core/grid/barnes.h).
using BarnesStatus = StatusOf<struct BarnesFamily>;
inline constexpr BarnesStatus kBarnesDone = BarnesStatus::named(0, "kBarnesDone");
// No usable observation reached the grid.
inline constexpr BarnesStatus kBarnesNoData = BarnesStatus::named(1, "kBarnesNoData");
// The grid length is not positive.
inline constexpr BarnesStatus kBarnesBadLength = BarnesStatus::named(2, "kBarnesBadLength");

// A grid's value read at a position (GR_INTP, INTR): a position off the
// grid or a missing corner gives the value for none or an extrapolation,
// never a failure, so the family has no names of its own.
using GridValueStatus = StatusOf<struct GridValueFamily>;

} // namespace nimbo

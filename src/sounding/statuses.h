// The statuses of the soundings' routines: the sounding analysis's own
// (sounding/analysis), the point views (SKEWT, TEPHIGRAM, the hodograph,
// the trajectory) and the BUFKIT export (soundingviews). The point views'
// and the export's sit here, below the command layer, as the executor's
// table of the views' routines names them (command/draw_routes.h). The
// numbers are the ones these routines have always given.
#pragma once

#include "core/console/statuses.h"
#include "gridfile/statuses.h"

namespace nimbo {

// INTPOS: the profile would be refined past its work space.
using RefineStatus = StatusOf<struct RefineFamily>;
inline constexpr RefineStatus kTooManyLayers = RefineStatus::named(99, "kTooManyLayers");

// The point views: the point is off the grid; the station is unknown (to
// the station table or the observation file). The convective analysis of a
// view's profile is CALCCONVECT's (kNoFreeConvection: CAPE and CIN shown as
// 0).
using PointViewStatus = StatusOf<struct PointViewFamily>;
inline constexpr PointViewStatus kPointOffGrid = PointViewStatus::named(1, "kPointOffGrid");
inline constexpr PointViewStatus kPointStationUnknown =
    PointViewStatus::named(2, "kPointStationUnknown");
// The fetch window about the point collapsed (the tephigram's word
// for a point off the grid).
inline constexpr PointViewStatus kCollapsedWindow = PointViewStatus::named(99, "kCollapsedWindow");

// BUFKIT: the export ended without a file (1 reads as success).
using BufkitStatus = StatusOf<struct BufkitFamily>;
inline constexpr BufkitStatus kBufkitNoFile = BufkitStatus::named(2, "kBufkitNoFile");
// The export's own, before it becomes kBufkitNoFile: the file cannot be
// written.
inline constexpr BufkitStatus kBufkitUnwritable = BufkitStatus::named(-2, "kBufkitUnwritable");
// The fetch window about the point collapsed: the point is off the grid
// (the point views' kCollapsedWindow).
inline constexpr BufkitStatus kBufkitWindowCollapsed =
    BufkitStatus::named(99, "kBufkitWindowCollapsed");
// A member that could not be made current hands on the opener's status.

// The sounding analysis (sounding/analysis): the columns of the display
// grid (GETPARCEL): the level list cannot be opened or read; fewer than 5
// levels.
using ColumnStatus = StatusOf<struct ColumnFamily>;
inline constexpr ColumnStatus kColumnLevelsUnreadable =
    ColumnStatus::named(1, "kColumnLevelsUnreadable");
inline constexpr ColumnStatus kColumnTooFewLevels = ColumnStatus::named(2, "kColumnTooFewLevels");

// Handing statuses on (core/console/statuses.h, HandOn): a member file
// that did not open fails the export under the opener's name.
template <> struct HandOn<FileStatus, BufkitStatus> {
    static constexpr auto rows = carrying_each<FileStatus, BufkitStatus>(kFileStatuses);
};

} // namespace nimbo

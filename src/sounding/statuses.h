// The statuses of the soundings' routines: the sounding analysis's own
// (sounding/analysis), the point views (SKEWT, TEPHIGRAM, the hodograph,
// the trajectory) and the BUFKIT export (soundingviews). The point views'
// and the export's sit here, below the command layer, as the executor's
// table of the views' routines names them (command/draw_routes.h). The
// numbers are the ones these routines have always given.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// INTPOS: the profile would be refined past its work space.
using RefineStatus = StatusOf<struct RefineFamily>;
inline constexpr RefineStatus kTooManyLayers = RefineStatus::from_number(99);

// The point views: the point is off the grid; the station is unknown (to
// the station table or the observation file). The convective analysis of a
// view's profile is CALCCONVECT's (kNoFreeConvection: CAPE and CIN shown as
// 0).
using PointViewStatus = StatusOf<struct PointViewFamily>;
inline constexpr PointViewStatus kPointOffGrid = PointViewStatus::from_number(1);
inline constexpr PointViewStatus kPointStationUnknown = PointViewStatus::from_number(2);
// The fetch window about the point collapsed (the tephigram's word
// for a point off the grid).
inline constexpr PointViewStatus kCollapsedWindow = PointViewStatus::from_number(99);

// BUFKIT: the export ended without a file (1 reads as success).
using BufkitStatus = StatusOf<struct BufkitFamily>;
inline constexpr BufkitStatus kBufkitNoFile = BufkitStatus::from_number(2);
// The export's own, before it becomes kBufkitNoFile: the file cannot be
// written.
inline constexpr BufkitStatus kBufkitUnwritable = BufkitStatus::from_number(-2);
// The fetch window about the point collapsed: the point is off the grid
// (the point views' kCollapsedWindow).
inline constexpr BufkitStatus kBufkitWindowCollapsed = BufkitStatus::from_number(99);
// A member that could not be made current hands on the opener's status.

// The sounding analysis (sounding/analysis): the columns of the display
// grid (GETPARCEL): the level list cannot be opened or read; fewer than 5
// levels.
using ColumnStatus = StatusOf<struct ColumnFamily>;
inline constexpr ColumnStatus kColumnLevelsUnreadable = ColumnStatus::from_number(1);
inline constexpr ColumnStatus kColumnTooFewLevels = ColumnStatus::from_number(2);

} // namespace nimbo

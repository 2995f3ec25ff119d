// The statuses of the plan view's own routines: the contour configuration
// files, the label files and the station plot. The plan view's drawing
// routines (fronts, streamlines, the station model's pieces) hand back the
// drawing kernel's status (graphics/statuses.h).
#pragma once

#include "core/console/statuses.h"
#include "graphics/statuses.h"

namespace nimbo {

// The contour-interval prompt (SETQCV, planview/contour_tracer.h): it hands
// back no failure.
using ContourIntervalStatus = StatusOf<struct ContourIntervalFamily>;

// The configuration files of the kit contour modes (planview/contour_config.h),
// and the vector displays and speed fill that read them: the file is not
// there.
using ContourConfigStatus = StatusOf<struct ContourConfigFamily>;
inline constexpr ContourConfigStatus kConfigNotFound =
    ContourConfigStatus::named(10, "kConfigNotFound");

// The label files (planview/label_files.h): USER\NIMBLBL.USR missing or
// unreadable (LBINIT), and a read or write failure on NIMBLBL.DAT or the
// page file shown (SAVLBL).
using LabelFileStatus = StatusOf<struct LabelFileFamily>;
inline constexpr LabelFileStatus kUserLabelsUnread = LabelFileStatus::named(1, "kUserLabelsUnread");
inline constexpr LabelFileStatus kLabelFileFailed = LabelFileStatus::named(1, "kLabelFileFailed");

// The station plot (planview/station_model.h, station_overlap.h): a report
// left out as overlapping one already drawn; the status a caller starts
// from, which a report outside the plot leaves as it is.
using StationPlotStatus = StatusOf<struct StationPlotFamily>;
inline constexpr StationPlotStatus kStationOverlaps =
    StationPlotStatus::named(-1, "kStationOverlaps");
inline constexpr StationPlotStatus kStationNotPlotted =
    StationPlotStatus::named(1, "kStationNotPlotted");

} // namespace nimbo

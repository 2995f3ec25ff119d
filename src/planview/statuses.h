// The statuses of the plan view's own routines: the contour configuration
// files (the label files' and the station plot's are in
// core/console/statuses.h). The plan view's drawing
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
inline constexpr ContourConfigStatus kConfigNotFound = ContourConfigStatus::from_number(10);

} // namespace nimbo

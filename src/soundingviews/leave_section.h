// Leaving a section display for the point views (SKEW, STUV, HODO, TEPH,
// TRAJ): the request's level and hour come back, the display returns to
// the plan view, the map is set up afresh when a section was drawn, and
// the display menu marks the plan view.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"

namespace nimbo {

// Menu and toolbar items of the display choice.
inline constexpr int32_t kChoosePlanDisplay = 40108;
inline constexpr int32_t kChooseCrossSectionDisplay = 40109;
inline constexpr int32_t kChooseTimeSectionDisplay = 40110;

// Does nothing unless a cross- or time-section display flag of MODBLK is
// set. `status` is SETQCN's, which runs only when a section was shown.
void leave_section_display(Status& status);

} // namespace nimbo

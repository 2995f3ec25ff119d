// Leaving a section display for the point views (SKEW, STUV, HODO, TEPH,
// TRAJ): the request's level and hour come back, the display returns to
// the plan view, the map is set up afresh when a section was drawn, and
// the display menu marks the plan view.
#pragma once

#include <cstdint>

#include "maps/statuses.h"

namespace nimbo {

// Does nothing unless a cross- or time-section display flag of MODBLK is
// set. `status` is SETQCN's, which runs only when a section was shown.
void leave_section_display(MapWindowStatus& status);
// The same for a view, which has no status of SETQCN's to read: the map
// set-up leaves the status as it was.
void leave_section_display();

} // namespace nimbo

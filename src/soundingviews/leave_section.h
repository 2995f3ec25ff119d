// Leaving a section display for the point views (SKEW, STUV, HODO, TEPH,
// TRAJ): the request's level and hour come back, the display returns to
// the plan view, the map is set up afresh when a section was drawn, and
// the display menu marks the plan view.
#pragma once

namespace nimbo {

// Does nothing unless a cross- or time-section display flag of MODBLK is
// set. The map is set up afresh (SETQCN) only when a section was shown.
void leave_section_display();

} // namespace nimbo

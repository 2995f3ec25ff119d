// The text panel beside the hodograph: the head, then the parcel, wind and
// composite values of the profile, each storm motion with the legend mark
// it has on the hodograph; every speed in knots, as the rings are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundingviews/view_analysis.h"

namespace nimbo {

// A speed of the analysis (m/s) in the hodograph's knots; a missing value
// stays as it is.
float hodograph_knots(float mps);

// One line of the panel and the marker drawn left of it (0: none).
struct HodographPanelLine {
    std::string text;
    int32_t marker = 0;
};
// The 37 lines (the last repeats the VGP line); the storm motions of
// HODSTM.
std::vector<HodographPanelLine>
hodograph_panel_lines(const PointPlace& place, const std::string& date, const ViewAnalysis& a);
// Draws the lines right of HODBLK's box in the information text colour.
void draw_hodograph_panel(const std::vector<HodographPanelLine>& lines);

} // namespace nimbo

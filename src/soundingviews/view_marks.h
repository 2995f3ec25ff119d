// The level marks of the thermodynamic diagrams: the parcel's lifted,
// condensation, free-convection and equilibrium levels and its cloud top,
// named by the parcel setting, then the tropopause, the wet-bulb zero and
// the freezing level, each ending left of the wind column at the box's
// right edge (at least 30 pixels inside it) at the row of its pressure,
// moved apart where they would overprint.
#pragma once

#include <functional>
#include <vector>

#include "soundingviews/view_analysis.h"

namespace nimbo {

// The pixel row (upward) of a pressure on the diagram; false where it has
// none.
using MarkRow = std::function<bool(float pressure, float& row)>;

// The pressure at a height (m) of the profile, ln p linear between the
// levels around it; -9999 outside the profile.
float pressure_at_height(const PointSounding& sounding, float z);

// The rows (upward, the top of each text) of texts `height` high, moved
// the least so that no two overlap and all lie between bottom and top;
// in the order given.
std::vector<float> stacked_rows(std::vector<float> rows, float height, float bottom, float top);

// Draws the marks in the convective labels colour with text option 2. The
// cloud top comes from the analysis as a height and is marked at its
// pressure; marks at a missing pressure are left out.
void draw_level_marks(const ViewAnalysis& a, const PointSounding& sounding, const MarkRow& row_of);

} // namespace nimbo

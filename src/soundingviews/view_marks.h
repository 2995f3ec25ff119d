// The level marks of the thermodynamic diagrams: the parcel's lifted,
// condensation, free-convection and equilibrium levels and its cloud top,
// named by the parcel setting, then the tropopause, the wet-bulb zero and
// the freezing level, each at the row of its own pressure (the middle of
// its text there), ending left of the wind column at the box's right edge
// (at least 30 pixels inside it); marks that would overprint stand side by
// side, a later one to the left of those before it.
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

// The right ends of texts `height` high whose middles stand at `rows`
// (upward) and `widths` wide: each ends at `end` unless it would overprint
// one placed before it (in the order given), then `gap` left of the
// leftmost such one, as far as needed.
std::vector<float> mark_ends(const std::vector<float>& rows, const std::vector<float>& widths,
                             float height, float end, float gap);

// Draws the marks in the convective labels colour with text option 2. The
// cloud top comes from the analysis as a height and is marked at its
// pressure; marks at a missing pressure are left out.
void draw_level_marks(const ViewAnalysis& a, const PointSounding& sounding, const MarkRow& row_of);

} // namespace nimbo

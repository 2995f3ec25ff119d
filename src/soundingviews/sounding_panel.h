// The text panel beside the skew-T and Stuve diagrams: the head, then the
// stability, moisture, wind and composite values of the profile in a left
// column, the precipitation type and the thicknesses in a right one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "soundingviews/panel_head.h"
#include "soundingviews/view_analysis.h"

namespace nimbo {

// Heights (m) of 1000, 850, 700 and 500 hPa; -9999 where the profile has
// no such level.
struct MandatoryHeights {
    float z1000 = kSndMissing, z850 = kSndMissing, z700 = kSndMissing, z500 = kSndMissing;
};
MandatoryHeights mandatory_heights(const PointSounding& sounding);
// 500-1000, 700-1000, 850-1000, 500-700, 500-850 and 700-850 hPa; missing
// (-9999) where either level is.
std::array<float, 6> thicknesses(const MandatoryHeights& z);

// One row of the panel: the left column's line and the right column's
// (empty where the row has none).
struct PanelRow {
    std::string left, right;
};
// The 38 rows of the skew-T/Stuve panel, or of the tephigram's (its own
// head and the storm motion's "/" right after the direction's field).
std::vector<PanelRow> sounding_panel_rows(const PointPlace& place, const std::string& date,
                                          const ViewAnalysis& a,
                                          const std::array<float, 6>& thickness,
                                          PanelKind kind = PanelKind::diagram);
// Draws the rows beside the diagram box of SKWBLK in the panel text colour,
// the first `rows_down` text rows below the start of the text rows, so
// that a message row written above it leaves it whole.
void draw_sounding_panel(const std::vector<PanelRow>& rows, int32_t rows_down = 2);

} // namespace nimbo

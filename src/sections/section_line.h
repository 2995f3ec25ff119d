// The line of a cross section: the nudge that keeps its two ends apart, and
// the section points laid out along it with the sizes of the section array.
#pragma once

#include <cstdint>

#include "sections/section_setup.h"

namespace nimbo {

// Moves end 1 up by 0.01 and end 2 down by 0.01; when end 1 is then still
// below end 2, end 1 goes down and, if need be, end 2 up by 0.02 more. Applied
// to the latitudes and to the longitudes in turn.
void nudge_section_ends(float& end1, float& end2);
// The same for longitudes, compared the short way round: ends brought near
// the map's centre can stand more than 180 degrees apart (15 W as -345 and
// 0), and each still moves away from the other, outward along the section.
void nudge_section_longitudes(float& lon1, float& lon2);

// The section laid out between grid end points (x1, y1) and (x2, y2).
struct SectionLine {
    int32_t segments = 0;
    float x2 = 0, y2 = 0;   // the last point, which replaces the given end
    float grid_lengths = 0; // length in grid lengths (times the grid spacing: km)
};

// Lays out the points into SCTPTS and fills `sizes` for `levels` levels:
// evenly from end 1 to end 2, whatever the projection and wherever the
// ends lie. The segment count is the longer grid extent rounded (at least
// 3, or 50 for a wide section), at most 49. False, with nothing changed,
// when the ends are less than half a grid length apart.
bool lay_out_section(float x1, float y1, float x2, float y2, bool wide, int32_t levels,
                     SctSiz& sizes, SectionLine& line);

} // namespace nimbo

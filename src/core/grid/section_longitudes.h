// The longitudes of a cross section's "ALON" field, made continuous along
// the section's line.
#pragma once

#include <span>

namespace nimbo {

// "ALON" of a cross section (positive west): each value moved by whole
// circles to within half a circle of the middle of the section's line (the
// short way between its ends, from its left end taken within half a circle
// of 0), so that the field runs on without a jump along the section,
// across 180 degrees as across 0, and the same on a global grid as on a
// cropped one. Missing values stay.
void fold_section_longitudes(std::span<float> west);

} // namespace nimbo

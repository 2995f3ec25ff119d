// The longitudes of a cross section's "ALON" field, made continuous along
// the section's line.
#pragma once

#include <span>

namespace nimbo {

// "ALON" of a cross section (positive west): each value moved by whole
// circles to within half a circle of the middle of the section's line (the
// short way between its ends), so that the field runs on without a jump
// along the section, across 180 degrees as across 0. Missing values stay.
void fold_section_longitudes(std::span<float> west);

} // namespace nimbo

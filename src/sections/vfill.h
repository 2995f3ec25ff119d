// Filling the gaps of a section's level-by-point array.
#pragma once

#include <cstdint>

// Fills interior gaps (values of 1E29 or more) of D(np, nl) in place: down
// each point's column linearly in the level coordinate (the logarithm of
// the pressure for numeric codes of the section level list LVLBLK, else the
// level number), then along each level linearly in the point index. Gaps
// above the highest and below the lowest valid value stay.
void VFILL(float* d, int32_t np, int32_t nl);

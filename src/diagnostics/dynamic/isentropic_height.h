// The height of an isentropic surface from the pressure, height and
// temperature of a column of pressure levels.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

// Height (m) at every point of the display grid at which the potential
// temperature reaches `thetat` (K), interpolated linearly in potential
// temperature between the first level from the second upward whose
// potential temperature is above it and the level below. The levels are
// pressure codes, bottom first; their PRES, HGHT and TEMP (and, for the
// virtual temperature, the stored DWPT) are read at SPCBLK's hour.
//   - A temperature level missing between two present ones is their mean;
//     two missing ones take thirds of the step between the levels around
//     them. Longer gaps stay missing.
//   - A missing height is rebuilt hypsometrically from the level below.
//   - A point without a crossing below the highest level, or whose values
//     at the crossing are missing, gets 9.9E31.
// `npts` is set to NX * NY. SPCBLK is as it was on return.
void THTAHGHT(float* hout, std::span<const nimbo::C4> levels, int32_t nlev, int32_t thetat,
              int32_t& npts, int32_t nx, int32_t ny);

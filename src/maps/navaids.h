// Navigation aids: the pole position of polar-stereographic grids, from a
// grid description or from the standard grid number.
#pragma once

#include <cstdint>
#include <span>

#include "gridfile/records.h"

// Pole position of a polar-stereographic description (word 1 = 5) in x(1),
// y(1) (grid units), status 0. The points passed in are not used. For any
// other description the x, y arrays (option <= 0) or the lon, lat arrays
// (option >= 0) get 9999 for count values, x(1) and y(1) then 0, and the
// status is left as the caller set it.
void GDSWIZ05VLM(const nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill,
                 std::span<float> xpts, std::span<float> ypts, std::span<float> rlon,
                 std::span<float> rlat, int32_t& nret);

// Pole column and row of a standard polar-stereographic grid by number; a
// number not in the table leaves both outputs unchanged.
void GETPOLE(int32_t grid, float& polei, float& polej);

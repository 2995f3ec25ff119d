// Whether the numbers of a data file's grid description can place its
// points: latitudes within 90 degrees, longitudes within one turn either
// way, steps above 0 and within one turn (or the Earth's half girth in
// metres), sizes within the program's 16-bit rows and columns, a cone
// that opens, and the corners of the grid placed on the Earth. A damaged
// description is refused before anything navigates by it.
#pragma once

#include <string>

#include "core/nav/records.h"

namespace nimbo {

// Empty when the description of a latitude/longitude (word 1 = 0),
// Mercator (1), Lambert (3), Gaussian (4) or polar-stereographic (5) grid
// is possible; else the word at fault and its number ("ITS LATITUDE STEP
// (WORD 9) IS 0.000 DEGREES"). Another projection word is left to the
// caller.
std::string description_fault(const Kgds& kgds);

// The first point of columns i1..i2 and rows j1..j2 (from 1) that the
// navigation of the description cannot place ("ITS POINT AT COLUMN 145,
// ROW 73 LIES NOWHERE ON THE EARTH"), or empty when it places them all.
std::string unplaced_point(const Kgds& kgds, int32_t i1, int32_t i2, int32_t j1, int32_t j2);

} // namespace nimbo

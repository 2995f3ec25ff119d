// Grid-number descriptions: the 100-word description (KGDS) of a predefined
// grid, looked up by its number.
//
// The table keeps each row as the published grid tables write it (words
// 1-14). Mercator, Gaussian and the Lambert rows with their standard
// latitudes in words 13 and 14 are written in another word order than the
// navigation reads; the lookup hands them out in the navigation's layout:
// - Mercator (kind 1): word 9 latitude of true scale, 10 zero, 11 scanning
//   mode, 12 x grid length, 13 y grid length;
// - Gaussian (kind 4): word 9 longitude increment, 10 latitude circles from
//   pole to equator;
// - Lambert (kind 3) with word 12 zero: standard latitudes in words 12, 13.
// Grids whose rows vary in length (word 2 = 65535) carry one row length per
// row from word 17 on, in scanning order.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/console/statuses.h"
#include "core/nav/records.h"

namespace nimbo {

// One row of the table: the grid number and words 1-14 as published.
struct GridNumberRow {
    int32_t grid = 0;
    std::array<int32_t, 14> words{};
};

// Every row, in ascending grid number (generated from the table copy kept
// with the tests by tools/make-gridnums.py).
std::span<const GridNumberRow> grid_number_rows();

// The description of a row in the navigation's layout, row lengths included.
Kgds grid_number_description(const GridNumberRow& row);

} // namespace nimbo

// Description of grid `grid`: kNoFailure and the description, also copied
// into KGDBLK's current description; for a number not in the table
// kGridNumberUnknown, an all-zero KGDS, and KGDBLK left as it was.
void W3FI71(int32_t grid, nimbo::Kgds& kgds, nimbo::GridNumberStatus& status);

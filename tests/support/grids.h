// Grid descriptions the tests write their data files on.
#pragma once

#include "gridfile/records.h"

namespace nimbo::testing {

// A latitude/longitude grid of 30 x 20 one-degree points, 39 N to 58 N and
// 130 W to 101 W. As in every latitude/longitude description of the
// system (the converters', the custom grids', the climatology's), word 4
// holds the northern edge and word 7 the southern one, where the rows
// start.
inline Kgds latlon_test_grid() {
    Kgds k{};
    k[1] = 30;
    k[2] = 20;
    k[3] = 58000;
    k[4] = -130000;
    k[5] = 128;
    k[6] = 39000;
    k[7] = -101000;
    k[8] = 1000;
    k[9] = 1000;
    k[10] = 64;
    return k;
}

// A Lambert conformal grid of 30 x 20 points 40 km apart from 20 N 130 W,
// its orientation given east of 180 (95 W), true at 25 N.
inline Kgds lambert_test_grid() {
    Kgds k{};
    k[0] = 3;
    k[1] = 30;
    k[2] = 20;
    k[3] = 20000;
    k[4] = 230000;
    k[5] = 8;
    k[6] = 265000;
    k[7] = 40000;
    k[8] = 40000;
    k[10] = 64;
    k[11] = 25000;
    k[12] = 25000;
    return k;
}

} // namespace nimbo::testing

// Grid descriptions the tests write their data files on.
#pragma once

#include "core/nav/kgds_words.h"
#include "gridfile/records.h"

namespace nimbo::testing {

// A latitude/longitude grid of 30 x 20 one-degree points, 39 N to 58 N and
// 130 W to 101 W. As in every latitude/longitude description of the
// system (the converters', the custom grids', the climatology's), word 4
// holds the northern edge and word 7 the southern one, where the rows
// start.
inline Kgds latlon_test_grid() {
    Kgds k{};
    k[kgds::kNx] = 30;
    k[kgds::kNy] = 20;
    k[kgds::kLat1] = 58000;
    k[kgds::kLon1] = -130000;
    k[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(k);
    latlon[kgds::latlon::kLat2] = 39000;
    latlon[kgds::latlon::kLon2] = -101000;
    latlon[kgds::latlon::kDlat] = 1000;
    latlon[kgds::latlon::kDlon] = 1000;
    k[kgds::kScanMode] = 64;
    return k;
}

// A Lambert conformal grid of 30 x 20 points 40 km apart from 20 N 130 W,
// its orientation given east of 180 (95 W), true at 25 N.
inline Kgds lambert_test_grid() {
    Kgds k{};
    k[kgds::kProjection] = 3;
    k[kgds::kNx] = 30;
    k[kgds::kNy] = 20;
    k[kgds::kLat1] = 20000;
    k[kgds::kLon1] = 230000;
    k[kgds::kResolution] = 8;
    const auto lambert = kgds::view<kgds::lambert>(k);
    lambert[kgds::lambert::kOrientation] = 265000;
    lambert[kgds::lambert::kDx] = 40000;
    lambert[kgds::lambert::kDy] = 40000;
    k[kgds::kScanMode] = 64;
    kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin1] = 25000;
    kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin2] = 25000;
    return k;
}

} // namespace nimbo::testing

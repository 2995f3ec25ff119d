// Layer winds of the sounding parameter library. Winds in knots as
// components in the sense of UCOMP and VCOMP; layer bounds are pressures
// (hPa) passed by reference, -1 asking for the default, which is written back.
#pragma once

#include "sounding/records.h"

// Pressure-weighted mean wind of the layer: u, v (knots), direction and
// speed; all -9999 while no parcel is defined. The default bounds are the
// current parcel's LFC (850 hPa without one) and EL (200 hPa), for which the
// parcel is lifted into PCLREC. Levels every twentieth of the layer (the two
// ends when that is below 1 hPa); levels without a wind are left out and the
// weights of the others renormalised.
void MEAN_WIND(float& bottom, float& top, float& u, float& v, float& dir, float& spd);
// Bulk Richardson number of a lifted parcel: its CAPE over half the square
// of the difference (m/s) between the mean winds of the lowest 6000 m and
// 500 m (above the surface for parcel codes 1 to 3, else above the level
// 500 m below the parcel's start); at most 200 (200.1 above it), 0 for no
// CAPE. `shear` receives the half square (m²/s²). -9999 while no parcel is
// defined or without a CAPE or mean wind.
float BULK_RICH(const nimbo::PclRec& record, float& shear);

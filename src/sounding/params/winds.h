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
// The plain mean wind: the bottom and every further twentieth of the layer
// not above the top, each of weight 1 (the two ends of a layer thinner than
// 20 hPa); otherwise as MEAN_WIND.
void MEAN_WIND_NPW(float& bottom, float& top, float& u, float& v, float& dir, float& spd);
// The wind at the top less the wind at the bottom (knots): du, dv, the
// direction and magnitude of the difference. The default bottom is the
// surface, its wind the mean of the lowest 1000 m (-9999 while no parcel is
// defined); the default top lies 3000 m above ground. -9999 where either
// end has no wind.
void WIND_SHEAR(float& bottom, float& top, float& du, float& dv, float& dir, float& mag);
// Storm-relative helicity (m²/s²) between two heights above ground for the
// storm motion (direction, knots): the positive and negative parts, and
// their sum as the result. Default bounds run from the effective surface
// (the lowest level up to 500 hPa whose parcel has 50 J/kg of CAPE) to 3000
// m above it; the current parcel is lifted into PCLREC first. -9999 for a
// missing storm motion, an empty profile, no effective surface or a bound
// without a wind.
float HELICITY(float& lower, float& upper, float storm_dir, float storm_spd, float& positive,
               float& negative);
// Bulk Richardson number of a lifted parcel: its CAPE over half the square
// of the difference (m/s) between the mean winds of the lowest 6000 m and
// 500 m (above the surface for parcel codes 1 to 3, else above the level
// 500 m below the parcel's start); at most 200 (200.1 above it), 0 for no
// CAPE. `shear` receives the half square (m²/s²). -9999 while no parcel is
// defined or without a CAPE or mean wind.
// The program does not call it: its tests do.
float BULK_RICH(const nimbo::PclRec& record, float& shear);

// Members with no caller in the system.

// Pressure-weighted mean of the wind less the storm motion (knots) over the
// layer (default: the surface to 3000 m above ground), at the levels of
// MEAN_WIND_NPW: u, v, direction and speed.
// The program does not call it: its tests do.
void SR_WIND(float& bottom, float& top, float storm_dir, float storm_spd, float& u, float& v,
             float& dir, float& spd);
// The strongest wind among the two ends of the layer (default: the surface
// to 300 hPa above it) and the levels between them: its pressure, direction
// and speed; returns the speed.
// The program does not call it: its tests do.
float MAX_WIND(float& pres, float& dir, float& spd, float& bottom, float& top);
// Temperature advection of the layer (default: the surface to 100 hPa above
// it) from the thermal wind: mean temperature (K) x 0.14678898 x (mean v x
// shear u - mean u x shear v) / thickness, winds in m/s. Also returned.
// The program does not call it: its tests do.
float ADVECTION_LAYER(float& advection, float& bottom, float& top);
// Mixes the profile from the surface up to the potential temperature of a
// new surface temperature (C): every level cooler in potential temperature
// takes that potential temperature.
// The program does not call it: its tests do.
void ADJBNDRYLAYER(float t);

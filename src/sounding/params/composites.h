// Composite severe-weather parameters of the sounding under analysis: a
// supercell composite and the significant-tornado composites. Storm motion
// as direction (degrees) and speed (knots); shear thresholds in knots. Each
// lifts parcels of its own (PCLREC keeps the last one lifted) and gives the
// parcel definition in force on entry back unchanged.
#pragma once

// Supercell composite of the most unstable parcel (lowest 300 hPa): CAPE /
// 1000 x effective shear
// term (0 below 20 knots, shear / 40 up to 40, 1 above) x effective
// helicity / 50. `helicity` receives the effective helicity (0 where it is
// missing). -9999 without a CAPE.
float FSCP(float storm_dir, float storm_spd, float& helicity);
// Effective-layer tornado composite of the 100 hPa mixed-layer parcel:
// CAPE / 1500 x
// LCL term (1 up to 1000 m, 0 from 2000 m) x shear term (0 below 25 knots,
// shear / 40, 1.5 from 60) x effective helicity / 150, at least 0; -9999
// without a CAPE.
float SIGTORN(float storm_dir, float storm_spd);
// SIGTORN with a CIN term: 1 from -50 J/kg, 0 below -200.
float SIGTORN_CIN(float storm_dir, float storm_spd);
// The fixed-layer composite of the surface parcel: 0-6 km shear and 0-1 km
// helicity.
float SIGTORN_FIXED(float storm_dir, float storm_spd);
// The composite of the 100 hPa mixed-layer parcel with the 0-3 km shear /
// 23 knots, 0-1 km helicity / 40 and (2000 - LCL) / 1400; 0 without CAPE.
float SIGTORN_TC(float storm_dir, float storm_spd);
// The composite on a layer from 500 m below the most unstable parcel's
// start: shear to halfway to its equilibrium level, helicity of the 6000 m
// above the base, the mixed-layer CAPE below 6 km / 500; 0 for a base above
// the ground, -9999 when no parcel can be defined.
float SIGTORN_TEST(float storm_dir, float storm_spd);
// 0-6 km x 0-1 km shear (m/s) x CAPE / (DCAPE x LCL height) of the 100 hPa
// mixed-layer parcel, leaving that parcel in PCLREC with its DCAPE; 9.9E31
// above 5, and where the CAPE, a shear, the DCAPE or the LCL height is
// missing or not positive.
float CB_SIGTOR();
// Energy-helicity index: CAPE x helicity / 160000; -9999 for an invalid
// input.
// The program does not call it: its tests do.
float EHI(float cape, float helicity);

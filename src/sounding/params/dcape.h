// Downdraft CAPE of the sounding under analysis and the layer-mean
// equivalent potential temperature it searches with. Pressures in hPa,
// temperatures in C.
#pragma once

// The energy (J/kg) a saturated downdraft gains sinking pseudo-adiabatically
// to the surface level from the middle of the 100 hPa layer of lowest mean
// equivalent potential temperature among those starting in the lowest 400
// hPa; negative where the downdraft stays warmer than its surroundings.
// `source` receives the start pressure, `t_down` the downdraft's
// temperature at the surface level. Always without entrainment: the rate is
// reset to 0 first. -9999 for all three without a source layer or a start
// temperature and dew point.
float DCAPE(float& source, float& t_down);
// Mean equivalent potential temperature (C) of the layer by the layer mean
// over the levels with a dew point. The default layer is the 100 hPa
// centred on the wet-bulb zero; a lower bound without a dew point moves to
// the surface. Replaced bounds are written back. -9999 where either bound
// lies outside the profile or there is no wet-bulb zero.
// The program does not call it: its tests do.
float MEAN_THETAE(float& lower, float& upper);
// The downdraft entrainment rate (per km of descent) kept in SNDBLK.
// The program does not call it: its tests do.
void SETDCAPE_ENTRAIN(float rate);
// The program does not call it: its tests do.
float GETDCAPE_ENTRAIN();

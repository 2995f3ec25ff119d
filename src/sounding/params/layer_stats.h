// Layer statistics and level finders of the sounding under analysis
// (SNDBLK): forecast maximum and convective temperatures, precipitable
// water, a convective rainfall rate, the top of the moist layer. Pressures in
// hPa, temperatures in C; bounds passed as -1 take their default, which is
// written back; results that cannot be formed are -9999. Parcel lifts go to
// scratch records, never to PCLREC.
#pragma once

// The temperature at the top of the mixing layer (default: 100 hPa above
// the surface) plus 2 K, brought down dry to the surface pressure.
// The program does not call it: its tests do.
float MAX_TEMP(float& out, float& top);
// Convective temperature: the surface temperature to which the surface
// parcel (with the dew point of the lowest 100 hPa's mean mixing ratio) must
// be warmed for its CIN to reach `cin_limit` (default -50 J/kg).
// The program does not call it: its tests do.
float CNVTV_TEMP(float& out, float& cin_limit);
// Convective temperature from the convective condensation level of the
// lowest 100 hPa's mean mixing ratio, searched in 5-hPa steps.
// The program does not call it: its tests do.
float OLD_CNVTV_TEMP(float& out);
// Largest minus smallest equivalent potential temperature from the level
// above the surface up to the first level above 500 hPa.
// The program does not call it: its tests do.
float THETAE_DIFF(float& out);
// Precipitable water (inches) of the layer (default: the surface to 400 hPa;
// the top moves down by 50 hPa while it has no dew point, not below 800).
// The program does not call it: its tests do.
float PRECIP_WATER(float& out, float& lower, float& upper);
// Convective rainfall rate of the most unstable parcel: precipitable water
// below its LFC over the LFC-to-EL depth times sqrt(2 CAPE) times 900; 0
// without CAPE.
// The program does not call it: its tests do.
float ROGASH_QPF(float& out);
// Pressure of the level below the first layer (above the level next to the
// surface, not above 500 hPa) across which the pair-mean mixing ratio falls
// by more than 0.01 g/kg per metre.
// The program does not call it: its tests do.
float TOP_MOISTLYR(float& out);
// Pressure of the highest level with a valid pressure (not the lowest).
// The program does not call it: its tests do.
float TOP_PRES();
// Lifts the parcel of every level from the one above the lowest while its
// pressure is above 500 hPa, into a scratch record; returns 0 and leaves
// `out` at -9999.
// The program does not call it: its tests do.
float UNCAPPED_CAPE(float& out);

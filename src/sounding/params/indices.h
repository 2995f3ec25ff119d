// Classical stability indices and level values of the sounding under
// analysis (SNDBLK), from the temperature, dew point and wind interpolated at
// 850, 700 and 500 hPa. Temperatures in C, pressures in hPa; an index whose
// values cannot all be had is -9999. Results are returned and stored in
// `out`.
#pragma once

// (T850 - T500) + Td850 - (T700 - Td700).
// The program does not call it: its tests do.
float K_INDEX(float& out);
// Total totals T850 + Td850 - 2 T500 (returned), cross totals Td850 - T500
// and vertical totals T850 - T500.
// The program does not call it: its tests do.
float T_TOTALS(float& tt, float& ct, float& vt);
// Tv(850) - Tv(500).
// The program does not call it: its tests do.
float VERT_TOT(float& out);
// The SWEAT index; its shear term only where both winds reach 15 knots.
// The program does not call it: its tests do.
float SWEAT_INDEX(float& out);
// T700 - T500.
// The program does not call it: its tests do.
float DELTA_T(float& out);
// Lapse rate of the virtual temperature between two pressures (C per km).
// The program does not call it: its tests do.
float LAPSE_RATE(float& out, float& lower, float& upper);
// Pressure at which temperature t has the potential temperature theta.
// The program does not call it: its tests do.
float THALVL(float theta, float t);
// Relative humidity (%) at p (-1: the surface level) from the mixing ratios.
// The program does not call it: its tests do.
float RELH(float& p, float& out);

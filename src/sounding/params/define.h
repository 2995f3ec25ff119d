// Choosing the parcel to lift: DEFINE_PARCEL fills the parcel definition
// `lplvals` of SNDBLK for a parcel code, with the layer routines it uses.
// Layer bounds are pressures (hPa) passed by reference: -1 asks for the
// default (the surface pressure psfc at the bottom, psfc less the routine's
// depth at the top), which is written back. A bottom without a temperature
// moves to the surface, written back too.
#pragma once

#include <cstdint>

// Parcel codes: 0 the most unstable level of the lowest `arg` hPa; 1 the
// surface; 2 the mean of the lowest `arg` hPa; 3 the level of the
// user-level parcel slot (written into arg); 4 the mean effective inflow
// layer (the surface without one); 5 the forecast surface parcel (the
// temperature 100 hPa up, 2 K warmer, brought down dry). Another code
// leaves the values -9999 under that flag; no profile or a column without
// any valid value leaves the parcel undefined (flag -9999).
void DEFINE_PARCEL(int16_t code, float& arg);
inline void DEFINE_PARCEL(int16_t code, float&& arg) {
    DEFINE_PARCEL(code, arg);
}
// Pressure of the level of the layer (default 300 hPa deep) with the
// warmest wet-bulb potential temperature, lower levels winning ties; points
// without a temperature and dew point take no part. Also stored in `out`.
float UNSTBL_LVL(float& out, float& bottom, float& top);
// Mean potential temperature (C) of the layer (default 100 hPa), the mean
// of the means of consecutive points. Also stored in `out`.
float MEAN_THETA(float& out, float& bottom, float& top);
// Mixing ratio (g/kg) of the layer's mean pressure and mean dew point
// (default 100 hPa), means as in MEAN_THETA. Also stored in `out`.
float MEAN_MIXRATIO(float& out, float& bottom, float& top);

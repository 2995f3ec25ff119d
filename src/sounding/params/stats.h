// Layer statistics of the sounding parameter library. Pressures in hPa,
// temperatures in C; layer bounds passed by reference, -1 asking for the
// default, which is written back.
#pragma once

// Pressure of the effective surface: the lowest level, from the surface up
// to 500 hPa, whose parcel has at least `cape` J/kg of CAPE (lifted into a
// record of its own); -9999 when there is none.
float ESFC(float cape);
// Mean temperature of the layer (default: the surface to 100 hPa above it),
// by the layer mean over the levels with a temperature; a lower bound
// without a temperature moves to the surface. Also stored in `out`.
float MEAN_TEMP(float& out, float& lower, float& upper);

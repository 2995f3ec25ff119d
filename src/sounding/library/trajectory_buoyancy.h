// Buoyancy of a parcel lifted from the first level of a sounding taken
// along a trajectory: its own constants (273.155) and vapour-pressure and
// lapse-rate forms, independent of the rest of the library.
#pragma once

#include <cstdint>
#include <span>

// Lifts the parcel (T0, TD0 C, P0 hPa) against the sounding T, TD (C), P
// (hPa), N levels bottom first, and integrates its buoyancy: CAPE, CIN (J/kg),
// the top of the last buoyant layer PTOP with the parcel's temperature there
// TTOP (left as it is without one), PLCL, PLFC (hPa), the energy where the
// parcel's mean virtual temperature lies in 253.155..273.155 K with a
// condensation temperature above -10 C (CAPE1) or in 233.155..253.155 K
// (CAPE2), and the equilibrium level's height above the start ZEL (m).
// A parcel whose equivalent potential temperature is below THEMAX gets only
// PLCL; otherwise its value becomes THEMAX. A level with a temperature or
// dew point missing (below -200 or above 1E30) or a pressure below -1 gives
// CAPE = CIN = -9999 and touches nothing else. Missing results are -9999.
void THERMODYNAMICS(std::span<const float> T, std::span<const float> TD, std::span<const float> P,
                    int32_t N, float T0, float TD0, float P0, float& CAPE, float& CIN, float& PTOP,
                    float& PLCL, float& PLFC, float& TTOP, float& CAPE1, float& THEMAX,
                    float& CAPE2, float& ZEL);

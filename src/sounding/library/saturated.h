// The saturated adiabats of the skew-T set: the adiabat through a point, the
// temperature on it at another pressure, a saturated parcel lifted between
// pressures, and the mixing-ratio line.
#pragma once

// theta-s (C) of the saturated adiabat through T (below 120 Celsius, else
// kelvin) and P: O(T, P) carried by exp(2.6518986 W / T).
float OS(float T, float P);
// Temperature (C) at P on the saturated adiabat thetas (below 220 Celsius):
// 12 halvings of a 120 K step from 253.16 K, resolution 120/4096 K.
float TSA(float thetas, float P);
// Temperature (C) of a saturated parcel lifted from (P, t in C) to P2:
// TSA(OS(t, P), P2).
float WETLIFT(float P, float t, float P2);
// Temperature (C) on the mixing-ratio line W (g/kg) at P.
float TMR(float W, float P);

// No caller in the system: 0.
// The program does not call it: its tests do.
float TMR2();

namespace nimbo::thermo {

// TSA for the parcel's many lifts: the adiabats tabled over thetas 230 to
// 430 K and 49 to 1110 hPa, interpolated, within 0.03 K of TSA there (its
// steps end up to 0.0293 K from the adiabat); TSA itself elsewhere.
float moist_adiabat(float thetas, float P);
// The same with ln P (std::log of the float P) already at hand.
float moist_adiabat(float thetas, float P, float ln_P);
// thetas (C) of the saturated adiabat through (P, t in C), as WETLIFT
// takes it.
float adiabat_through(float P, float t);
// WETLIFT through moist_adiabat.
float moist_lift(float P, float t, float P2);

} // namespace nimbo::thermo

// Wet-bulb and wet-bulb potential temperature.
#pragma once

// Wet-bulb temperature (C) of T and TD at P, skew-T set: the condensation
// pressure on the mixing-ratio line, then down the saturated adiabat. T and
// TD above 200 are kelvin and are written back in Celsius (273.16).
float TW(float& T, float& TD, float P);
// Wet-bulb potential temperature (C), skew-T set: TW brought down its
// saturated adiabat to 1000 hPa. The caller's variables are not changed.
float OW(float T, float TD, float P);
// Wet-bulb potential temperature (C) by the Wobus method; T and TD (in that
// order around P) below 200 are Celsius, else kelvin (273.16).
float THW(float T, float P, float TD);
// Wet-bulb temperature (K) of T and TD (K) at P from the psychrometric
// equation with the kelvin exponential form, by Newton steps. T below 100
// is returned as it is; TD not below T gives the mean of the two. The
// program does not call it: the wet-bulb grids take wet_bulb below, whose
// values stand within a few hundredths of a kelvin of the pseudo-adiabat
// where these stray by a quarter of a kelvin in warm, dry air.
float MYTW(float T, float TD, float P);

namespace nimbo::thermo {

// The wet-bulb temperature (C) of air at t with dew point td (C) at P
// (hPa) that the program draws and writes: by Normand's rule, the parcel
// lifted dry to its condensation level, then brought down the
// pseudo-adiabat to P (Bolton's vapour pressure over water, a constant
// latent heat, dT/d ln p = (Rd T + L rs) / (cp + L^2 rs eps / (Rd T^2))
// by fourth-order Runge-Kutta steps of at most 0.1 in ln p, within 1E-4 K
// of the curve). t where td is not below it; NaN where the air's vapour
// pressure, or the saturated parcel's on its way, reaches the pressure.
float wet_bulb(float P, float t, float td);

} // namespace nimbo::thermo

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
// is returned as it is; TD not below T gives the mean of the two.
float MYTW(float T, float TD, float P);

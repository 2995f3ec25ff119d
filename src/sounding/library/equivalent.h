// Equivalent potential temperature and the temperature and potential
// temperature of a saturated parcel with a given one.
#pragma once

// Equivalent potential temperature (C), Bolton's form with the Sonntag
// mixing ratio of AMIXR (td above 120 kelvin for that step only); t and td
// are otherwise read as Celsius (273.15).
// The program does not call it: its tests and benchmarks do.
float THTAE(float P, float t, float td);
// Equivalent potential temperature (C), a Bolton-type form whose exponent
// factor is fixed at its value for a 273.16 K condensation temperature (the
// result runs high for warm, moist parcels); the mixing ratio of APXMIXR; T
// below 120 is Celsius (273.16).
// The program does not call it: its tests do.
float EPT(float T, float TD, float P);
// Temperature (K) at P on the moist adiabat thetae (K), by Newton steps on
// the skew-T equivalent potential temperature from Tg (K; 0 asks for the
// built-in first guess); -9999 when 100 steps do not converge.
// The program does not call it: its tests do.
float TMST(float thetae, float P, float Tg);
// The same on Bolton's saturated equivalent potential temperature of the
// Magnus-B family: 0 for a 9.9E31 argument, thetae or P not above 0 or Tg
// below 0; 9.9E31 when the search fails.
float SA_TMST(float thetae, float P, float Tg);
// Potential temperature (K) of the saturated parcel with equivalent
// potential temperature thetae (K) at P, by a secant search on squares;
// guess above 0.1 starts the search, tolerance at least 0.01; 0 after 21
// corrections; never above thetae.
float THOTHE(float P, float thetae, float guess, float tolerance);

// Members with no caller in the system.

// Temperature (K) at 1000 hPa on the skew-T saturated adiabat through T
// (below 120 Celsius) and P, by the search of TMST; -9999 after 100 steps.
// The program does not call it: its tests do.
float THWC(float P, float T);
// Bolton's equivalent potential temperature (K) of t and td (C) with the
// mixing ratio of SA_MIXR; 9.9E31 for a 9.9E31 input, P not above 0, or a
// missing mixing ratio.
// The program does not call it: its tests do.
float SA_THTE(float P, float t, float td);
// T exp(-0.622 * 2740 / T).
// The program does not call it: its tests do.
float ADIABATIC_TE(float T);

// The sounding parameter library's own thermodynamic functions: pressures in
// hPa, temperatures and dew points in degrees Celsius, mixing ratios in g/kg.
// Each returns -9999 when an input fails the validity test (QC).
#pragma once

#include <cstddef>

// Saturation vapour pressure (hPa), the Wobus polynomial.
// The program does not call it: its tests do.
float VAPPRES(float t);
// Mixing ratio (g/kg) of dew point (or temperature) t at p, with the
// pressure enhancement of the Magnus form.
float MIXRATIO(float p, float t);
// Virtual temperature (C) of t with dew point td at p; t itself, whatever it
// is, when td is missing.
float VIRTEMP(float p, float t, float td);
// Temperature (C) on the mixing-ratio line w at p.
float TEMP_AT_MIXRAT(float w, float p);
// Potential temperature (C) of t at p for the reference pressure pref.
float FTHETA(float p, float t, float pref);
namespace nimbo::snd {
// FTHETA(p, t, 1000) from ln p already formed, as an exponential in place
// of the power: the same float but for a unit in the last place in a few
// millions. Without ln p (NaN) FTHETA's float, its power remembered for
// the pressures met lately (the levels' among them).
float theta_1000(float p, double ln_p, float t);
// VIRTEMP(p[k], t[k], td[k]) of n points into tv, formed in the lanes of
// the lift where its plain form applies: the same floats as one by one.
void virtual_temps(std::size_t n, const float* p, const float* t, const float* td, float* tv);
} // namespace nimbo::snd
// Lifting condensation level of (p, t, td): the depression-polynomial
// temperature and the pressure where the dry adiabat reaches it; pl (hPa),
// tl (C).
void FDRYLIFT(float p, float t, float td, float& pl, float& tl);
// Equivalent potential temperature (C): the potential temperature of the
// parcel lifted to 100 hPa.
float FTHETAE(float p, float t, float td);

// Members with no caller in the system.

// Condensation temperature by the depression polynomial.
// The program does not call it: its tests do.
float FLCLTEMP(float t, float td);
// Temperature at p2 of the parcel (p, t, td) lifted dry to its condensation
// level and saturated above it.
float LIFTED(float p, float t, float td, float p2);
// The Wobus function of t (C).
float FWOBF(float t);
// Temperature at p on the saturated adiabat of Wobus value thetam; thetam at
// 1000 hPa (within 0.001).
float FSATLFT(float p, float thetam);
// Saturated lift from (p, t) to p2 by the Wobus method.
float FWETLIFT(float p, float t, float p2);

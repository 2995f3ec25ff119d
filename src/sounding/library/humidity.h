// Mixing ratio, relative humidity and dew point by the library's formula
// families. Pressures in hPa unless a member says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sounding/library/forms.h"

// Saturation mixing ratio (g/kg), skew-T form. T above 200 is kelvin: T -
// 273.16 is written back into the caller's variable; the Celsius value then
// goes back to kelvin locally (below 120 plus 273.16).
float W(float& T, float P);
// Mixing ratio (g/kg) of dew point TD, Sonntag form with its enhancement,
// over ice below 0 C; TD above 120 is kelvin (273.16).
float AMIXR(float TD, float P);
// Mixing ratio (g/kg) of dew point TD, Magnus form A with its pressure
// enhancement; TD above 120 is kelvin (converted up to twice).
float APXMIXR(float P, float TD);
// Relative humidity (%) of T and TD, skew-T form, at most 100. Each value
// above 200 is kelvin and is written back in Celsius.
float HUM(float& T, float& TD);
// Relative humidity (%) of specific humidity Q (kg/kg) at T (K) and P (Pa)
// from the table ESTBL; T clamped to 173.16 .. 375.16 K.
float RH_CCM(float T, float Q, float P);
// Dew point (C) of mixing ratio W (kg/kg, at least 1E-5), Magnus form A
// inverted.
float DEWPNT(float W, float P);
// Dew point in KELVIN of t (C) at relative humidity RH (%) by the
// depression polynomial; t above 200 is kelvin and is written back in
// Celsius (273.16).
float DWPT(float& t, float RH);
// Dew point (K) of specific humidity Q (kg/kg, at least 1E-8) at P (hPa),
// Buck forms inverted: the water form when T + 273.15 >= 273.15 and its
// dew point is at least 273.15 K, otherwise the frost point (ice form).
float F_TDEW(float P, float T, float Q);

namespace nimbo::thermo {
// The dew points (K) of kelvin_dew_point at temperatures T (K) and relative
// humidities rh (%) of n points, missing where either is.
void kelvin_dew_points(const float* T, const float* rh, float* td, std::size_t n);
} // namespace nimbo::thermo

// Members with no caller in the system.

// Mixing ratio (kg/kg), Magnus form B with its enhancement; t above 120 is
// kelvin and is written back in Celsius (273.16).
// The program does not call it: its tests do.
float DPMIXR(float& t, float P);
// Mixing ratio (g/kg), SA_VAPR with the Magnus-B enhancement; 9.9E31 for a
// 9.9E31 input, td < -240, or a vapour pressure above P/2.
float SA_MIXR(float td, float P);
// Saturation mixing ratio (g/kg), skew-T form with the Magnus-A pressure
// enhancement.
// The program does not call it: its tests do.
float WMR(float P, float T);
// Sonntag mixing ratio 621.9784 (es/100) / (100 P - es/100), es in Pa.
float DMIXR(float T, float P, int32_t ICE);
// Dew-point depression of t (C) at RH (%).
// The program does not call it: its tests do.
float DWPTD(float t, float RH);
// The ice and the water branch of F_TDEW alone (K).
// The program does not call it: its tests do.
float F_TDEWI(float P, float Q);
// The program does not call it: its tests do.
float F_TDEWL(float P, float Q);

namespace nimbo::thermo {

// W's mixing ratio (g/kg) of its skew-T vapour pressure es at P.
inline float w_from_vapour(float es, float P) {
    return static_cast<float>(mixing_ratio(622.0, es, P));
}

} // namespace nimbo::thermo

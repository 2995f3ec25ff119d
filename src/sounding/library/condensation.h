// The lifting condensation level and condensation temperatures.
#pragma once

// Condensation temperature (C) of t and td (Bolton); each below 180 is
// Celsius (273.15).
float TCON(float t, float td);
// Lifting condensation level of T, TD (above 100 kelvin, 273.16) at P: TL
// (C) and PL (hPa), by one intersection of the dry adiabat with the
// parcel's constant-mixing-ratio dew point. The factor (1000/P)^0.2857143
// of the last pressure is kept per thread.
void LCLTP(float T, float TD, float P, float& TL, float& PL);
// Lifting condensation level in closed form from the slopes of the dry
// adiabat (0.28541) and the mixing-ratio line: PL (hPa), TL (C; above 120
// taken as kelvin) and DZ, the rise (m) from P to PL. The fourth argument is
// not read.
void DRYLIFT(float P, float T, float TD, float unused, float& PL, float& TL, float& DZ);

// Members with no caller in the system.

// P (TL / (t + 273.15))^3.4999998, TL in kelvin.
// The program does not call it: its tests do.
float PRLCL(float t, float P, float TL);
// Condensation temperature by the depression polynomial, truncated to a
// whole number.
// The program does not call it: its tests do.
float LCLTEMP(float t, float td);
// Bolton condensation temperature of t and td (C), in Celsius and in kelvin.
float TLCL(float t, float td);
float SA_TLCL(float t, float td);

namespace nimbo::thermo {

// DRYLIFT's closed form: PL (hPa) and TL as the formula gives it (the
// caller reads a TL above 120 as kelvin).
void closed_form_lcl(float P, float T, float TD, float& PL, float& TL);
// The condensation temperature of the depression polynomial, untruncated.
float depression_lcl_temperature(float t, float td);
// The condensation level of the parcel energies: that temperature, and the
// pressure where the parcel's dry adiabat (exponent 2/7) reaches it. PL
// (hPa) and TL (C); missing (-9999) for a start that has none.
void depression_lcl(float P, float T, float TD, float& PL, float& TL);

} // namespace nimbo::thermo

// Saturation vapour pressure and relative humidity members used by the
// hybrid-to-pressure conversion.
#pragma once

#include <array>

namespace nimbo {

// Saturation vapour pressure (hPa) of the Wobus polynomial at t degrees
// Celsius.
float wobus_vapour_pressure(float t);

// The saturation vapour-pressure table: entry j for 173.16 + j kelvin, in
// tenths of a pascal; the last entry repeats the one before it.
const std::array<float, 204>& vapour_table();

} // namespace nimbo

// Relative humidity (%) of specific humidity q (kg/kg) at temperature t (K)
// and pressure p (Pa), with the temperature clamped to 173.16 .. 375.16 K.
float RH_CCM(float t, float q, float p);

// Saturation vapour pressure (hPa) by the library's formula families, and
// the table of the relative-humidity member.
#pragma once

#include <array>
#include <cstdint>

// Magnus form B at t (Celsius); t above 100 is kelvin: t - 273.15 is written
// back into the caller's variable first.
float VAPRP(float& t);
// Sonntag form over ice when ICE < 0, else over water; T below 120 is
// Celsius (273.16). No enhancement.
float VP(float T, int32_t ICE);
// Magnus form A; t above 120 is kelvin (273.16).
// The program does not call it: its tests do.
float ESUBS(float t);
// Skew-T form; T below 120 is Celsius (273.16).
float ESAT(float T);
// Wobus polynomial; t above 120 is kelvin (273.16).
// The program does not call it: its tests do.
float ESW(float t);
// Magnus form B at t (Celsius); 9.9E31 for a 9.9E31 input or t < -240.
float SA_VAPR(float t);

// Saturation vapour pressure in tenths of a pascal at 173.16 + j kelvin,
// j = 0..203 (Goff-Gratch over ice up to 253.16 K, over water from 273.16 K,
// blended linearly between); the last entry repeats the one before it.
extern const std::array<float, 204> ESTBL;

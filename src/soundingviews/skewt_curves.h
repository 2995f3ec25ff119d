// The profile on the skew-T/Stuve diagram: temperature, virtual
// temperature, dew point and wet-bulb temperature, each one line from the
// lowest level to the highest.
#pragma once

#include <cstdint>
#include <span>

// Each curve switched on in the settings selects its colour (and its line
// type: dotted for the virtual and wet-bulb temperatures, solid for the
// dew point, the type in force for the temperature), also when n is 0,
// then joins its levels in order. A level whose inputs are missing (-9999
// or above 1E25) is left out and bridged by its neighbours. Pressures hPa,
// temperatures Celsius; the arrays are not changed.
void PLOT_SKEWTTEMP(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
                    int32_t n);

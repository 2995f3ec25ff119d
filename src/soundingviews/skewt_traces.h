// Over the skew-T/Stuve background: the lifted parcel's path and the wind
// column along the box's right edge.
#pragma once

#include <cstdint>
#include <span>

// The parcel lifted from (P0, T0, Td0) (hPa, Celsius; a T0 above 120 is
// kelvin and is written back in Celsius): dry to its condensation level,
// then moist in 50 hPa steps and to 100 hPa, in the Most Unstable Parcel
// colour, line type 1; line type 0 after. The profile arrays are not read.
void PLOT_SKEWTPARCEL(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
                      float P0, float& T0, float Td0);
// One barb (or arrow, unless the wind display setting starts with "BARB")
// per level with a wind, at the level's pressure on the box's right edge,
// coloured by the height band. Levels with a missing pressure, direction
// or speed (-9999, a negative speed, one above 1E25, a direction outside
// 0..360) are left out. The barb and arrow size stays set to 10, 15 or 20
// by the box's top row.
void PLOT_SKEWTWIND(std::span<const float> P, std::span<const float> Z, std::span<const float> DIR,
                    std::span<const float> SPD, int32_t n);

// The sounding on the tephigram: temperature, virtual temperature, dew
// point and wet-bulb traces, the lifted parcel's path and the wind column.
#pragma once

#include <cstdint>
#include <span>

// Up to four traces of n levels (hPa, Celsius), each switched and coloured
// by the settings, as far as they lie in the diagram's box. A value is used
// when it is below 100 and not -9999 (nor NaN); a level without a usable
// pressure is left out. Sets TPHBLK's mode to 0, so later backgrounds keep
// the x range.
void PLOT_TEPHITEMP(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
                    int32_t n);
// The parcel from (P0, T0, Td0) (hPa, Celsius; a T0 above 120 is kelvin and
// is written back in Celsius): from its virtual temperature, dry to its
// condensation level, moist in 50 hPa steps up to where the profile's
// temperatures (P, T, as PLOT_TEPHITEMP takes them) end, 200 hPa (the top
// of the diagram) at most, and to there. Line type 0 after.
void PLOT_TEPHIPARCEL(std::span<const float> P, std::span<const float> T, float P0, float& T0,
                      float Td0);
// The wind column on the tephigram's right edge: one barb or arrow per
// level with a wind (speeds in knots), at the row where the level's isobar
// crosses the plot column of 318.16 K at 1000 hPa, coloured by the height
// band. The barb size factor stays set to 10, 15 or 20 by the box's top
// row; the arrow size is not touched.
void PLOT_TEPHIWIND(std::span<const float> PRES, std::span<const float> HGHT,
                    std::span<const float> DRCT, std::span<const float> SPED, int32_t N);

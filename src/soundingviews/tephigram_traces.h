// The sounding on the tephigram: temperature, virtual temperature, dew
// point and wet-bulb traces, and the lifted parcel's path.
#pragma once

#include <cstdint>
#include <span>

// Up to four traces of n levels (hPa, Celsius), each switched and coloured
// by the settings. A value is used when it is below 100 and not -9999 (nor
// NaN); a level without a usable pressure is left out. Sets TPHBLK's mode
// to 0, so later backgrounds keep the x range.
void PLOT_TEPHITEMP(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
                    int32_t n);
// The parcel from (P0, T0, Td0) (hPa, Celsius; a T0 above 120 is kelvin and
// is written back in Celsius): from its virtual temperature, dry to its
// condensation level, moist in 50 hPa steps down to 200 hPa, the top of
// the diagram, and to 200 hPa. Line type 0 after.
void PLOT_TEPHIPARCEL(float P0, float& T0, float Td0);

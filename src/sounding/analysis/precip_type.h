// Winter weather of one column from its wet-bulb profile: the type of
// precipitation reaching the ground and the wet-bulb zero level.
#pragma once

#include <cstdint>
#include <span>

// Precipitation type codes.
inline constexpr int32_t kPtypeSnow = 1;
inline constexpr int32_t kPtypeSleet = 2;
inline constexpr int32_t kPtypeFreezingRain = 3;
inline constexpr int32_t kPtypeRain = 4;

namespace nimbo {

// What the type is decided from: the source layer's mean temperature (K;
// 9999 without a layer) and the areas (K m) of the wet-bulb profile: the
// snow area (warm of 269 K, ground to the source layer), the low-layer area
// (signed, against 273.15 K, the lowest 150 hPa), the surface warm and the
// surface cold area.
struct PtypeAreas {
    float source_temp = 9999.0f;
    float snow = 0.0f, low = 0.0f, warm = 0.0f, cold = 0.0f;
};

// The areas of the usable levels of a profile (see PRECIPTYPE).
PtypeAreas ptype_areas(int32_t N, std::span<const float> P, std::span<const float> Z,
                       std::span<const float> T, std::span<const float> Td);

} // namespace nimbo

// Type of precipitation (1 snow, 2 sleet, 3 freezing rain, 4 rain) of the
// profile P (hPa), Z (m), T, Td (C), N levels bottom first. Levels without a
// temperature or dew point are left out first; the profile may be of any
// length. With fewer than two levels the lowest level stands for the second.
void PRECIPTYPE(int32_t N, std::span<const float> P, std::span<const float> Z,
                std::span<const float> T, std::span<const float> Td, int32_t& code);

// The wet-bulb zero: pressure, height and temperature where the wet-bulb
// temperature, going up from the ground, first falls to 273.15 K, linear in
// the level fraction; the surface values (P(1), `zsfc`, T(1)) when the
// ground is already at or below it or no level reaches it. T and Td above
// 220 are read as kelvin for the wet bulb; the temperature returned is
// interpolated from T as passed. Levels without a temperature or dew point
// are left out; with none left the outputs are 9.9E31.
void WBZERO(float zsfc, std::span<const float> P, std::span<const float> Z,
            std::span<const float> T, std::span<const float> Td, int32_t N, float& pwbz,
            float& zwbz, float& twbz);

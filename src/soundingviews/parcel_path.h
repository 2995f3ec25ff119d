// The lifted parcel's path as the thermodynamic diagrams draw it, and where
// it ends: the profile's data, or the diagram's top.
#pragma once

#include <span>
#include <vector>

namespace nimbo {

// A point of the path: temperature (Celsius) at a pressure (hPa).
struct ParcelPoint {
    float t = 0, p = 0;
};

// The pressure (hPa) at which the path ends: the highest level of the
// profile (pressures P, temperatures T in Celsius) that has a temperature,
// or `top` (the diagram's) where that lies higher or no level has one.
float parcel_end(std::span<const float> P, std::span<const float> T, float top);

// The path of the parcel from (P0, T0, Td0) (hPa, Celsius): dry to its
// condensation level, one straight piece of the diagram, then the
// saturated adiabat in 50 hPa steps and on to `end`. An end below the
// condensation level cuts the dry piece there, at the point of the
// straight piece (linear in the logarithm of the pressure) on `end`.
std::vector<ParcelPoint> parcel_path(float P0, float T0, float Td0, float end);

} // namespace nimbo

// Tephigram coordinates: temperature and potential temperature on axes
// rotated against the page, in plot units, then scaled into SKWBLK's box.
// Single precision; temperatures in kelvin (a value of 120 or less is read
// as Celsius by the temperature terms).
#pragma once

#include <cstdint>
#include <span>

namespace nimbo {

// The affine map: x = temperature term * Tc + ln-theta term * ln(theta) +
// constant, y likewise (Tc in Celsius).
inline constexpr float kTephXTemperature = 0.2450394f, kTephXLnTheta = 50.17733f,
                       kTephXConstant = -281.4691f;
inline constexpr float kTephYTemperature = -0.218579f, kTephYLnTheta = 57.40971f,
                       kTephYConstant = -322.0388f;
// Offsets XTEPH and YTEPH add to the bare map.
inline constexpr float kTephXOffset = 1.0f, kTephYOffset = 1.35365f;

// The bare map's inverse: the temperature (Celsius) and the potential
// temperature (K) at a plot position.
float tephigram_bare_temperature(float x, float y);
float tephigram_bare_theta(float x, float y);

// The world position of a plot position (through XYCM2PIX); false where it
// cannot be placed.
bool tephigram_world(float x, float y, float& wx, float& wy);
// Draws the polyline through the first n plot positions (X, Y), turning
// them into world units in place; positions that cannot be placed are left
// out. Gives the number of points drawn.
int32_t tephigram_polyline(std::span<float> X, std::span<float> Y, int32_t n);
// Draws the polyline through the plot positions (X, Y) as far as it lies
// in the diagram's box (SKWBLK): each part inside it one polyline, cut
// where the line crosses the box's edge; positions that cannot be placed
// are left out.
void framed_tephigram_polyline(std::span<const float> X, std::span<const float> Y);
// The pixel row (upward) where the isobar of `pressure` crosses the plot
// column of 318.16 K at 1000 hPa, the right end of the range: the rows of
// the wind column and the level marks. False where it has none.
bool tephigram_edge_row(float pressure, int32_t& row);

} // namespace nimbo

// Plot x and y of a temperature (K) at a pressure (hPa); NaN where the
// temperature or the pressure is 0 or below.
float XTEPH(float T, float P);
float YTEPH(float T, float P);
// The temperature (K) at which XTEPH at P is X + 1 (Newton, at most 15
// steps, to 0.001 degrees).
float FINDT(float X, float P);
// Plot units to pixels (rows upward) by the box of SKWBLK and the range of
// TPHBLK; false (nothing set) where the position is not finite or the box's
// top row is 0 or below.
bool XYCM2PIX(float X, float Y, int32_t& IX, int32_t& IY);
// Clips a polyline whose X grow along it to [LO, HI]: points outside are
// dropped and the ends cut at LO and HI by linear interpolation. The result
// is written back from the first point; M is its length (0: nothing left).
void TRIM(std::span<float> X, std::span<float> Y, int32_t N, int32_t& M, float LO, float HI);

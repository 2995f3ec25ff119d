// Skew-T and Stuve coordinates: a logarithmic pressure axis from 1050 hPa
// near the bottom of SKWBLK's box to 100 hPa near its top, and a
// temperature axis skewed with height (skew-T) or upright (Stuve). Single
// precision, truncated toward zero; rows count upward.
#pragma once

namespace nimbo {

inline constexpr float kSkewK = 0.02006018f; // 1/49.85
inline constexpr float kLn1050 = 6.9565454f; // ln 1050
inline constexpr float kLn10_5 = 2.351375f;  // ln 10.5

// Sets the temperature span, skew and reference temperature of SKWBLK
// from its right edge, left edge and kind; a Stuve scale is then fitted to
// the sounding on display.
void set_skewt_scale();
// The Stuve scale moved (and widened in tens of degrees when the sounding
// needs it) so that SKWBLK's coldest and warmest temperatures lie at least
// 5 degrees inside the box; unchanged when they do already or are unset.
void fit_stuve_scale();

} // namespace nimbo

// Pixel row of a pressure (hPa): a whole number; NaN for a pressure of 0 or
// below (or not finite) and for a box with a zero left edge.
float PRES_TO_PIX(float P);
// Pixel column of a temperature (Celsius) at a pressure: a whole number;
// NaN where the row is, or where the scale is not set.
float TEMP_TO_PIX(float T, float P);

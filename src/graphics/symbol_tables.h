// The stroke tables of the weather and station symbols.
//
// A symbol is a list of codes on a grid centred on (6, 6), rows counting
// upward. For a = |code|: a / 10000 is a line width digit W (0: the width
// in force), (a mod 10000) / 100 the column and a mod 100 the row; a
// negative code starts a new stroke, a positive one draws to the point, and
// 0 fills the polygon of the points since the last stroke start.
#pragma once

#include <cstdint>
#include <span>

namespace nimbo {

// Present weather 0-99 (code table 4677) and 103, 104, 105, 107, 201,
// 202, 203; empty for any other code.
std::span<const int32_t> present_weather_symbol(int32_t code);
// Special symbols 0-13: square, circle, triangle, diamond and star, each
// outlined (even code) and filled (odd), and the letters H and L outlined
// (10, 11) and filled (12, 13); 14-50 are empty.
std::span<const int32_t> special_symbol(int32_t code);
// Past weather 3-9 (code table 4561); empty for any other code.
std::span<const int32_t> past_weather_symbol(int32_t code);

// Room of a table entry: present and past weather 32 codes, special
// symbols 45.
inline constexpr std::size_t kWeatherCodes = 32, kSpecialCodes = 45;

} // namespace nimbo

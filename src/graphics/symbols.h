// Weather and station symbols in device pixels: the table symbols (present
// weather, special symbols, past weather) drawn by one engine, sky cover
// and pressure tendency, and their D and G levels. Offsets are in half
// characters of the stroke text; positions are pixels from the lower left.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/statuses.h"

// Draws one table entry (symbol_tables.h) at size pixels per grid unit: a
// width below 100 draws once in the colour (RGB); a width w of 100 or more
// draws first in the background colour with every width digit w / 100
// pixels wider and fills as outlines, then in the colour. A width digit
// holds for its own stroke: after it the width is requested again (0: the
// width in force on entry, which is also put back at the end).
void ISYMB(int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size, int32_t& width,
           std::span<const int32_t> entry, int32_t colour, nimbo::DrawStatus& status);
// Present weather in special colour 3, special symbols in special colour 3
// (codes 11-13 in the G-level colour), past weather in special colour 7;
// codes outside a table draw nothing.
void IWTHR(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
           nimbo::DrawStatus& status);
void ISPCL(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
           nimbo::DrawStatus& status);
void IPWTH(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
           nimbo::DrawStatus& status);
// Sky cover in oktas (0-8, 9 sky obscured; any other code the letter M) in
// the station circle of radius nearest(3.5 size + 0.49), blanked first.
// Nothing when the point lies outside the device window.
void ISKY(int32_t code, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset, float size,
          nimbo::DrawStatus& status);
// Pressure-tendency characteristic 0-8 as a two-leg line of length size;
// others draw nothing, and so does a point outside the device window.
void IPTND(int32_t characteristic, int32_t x, int32_t y, int32_t x_offset, int32_t y_offset,
           float size, nimbo::DrawStatus& status);

// One symbol each, whatever the count; code and position are rounded.
void DWTHR(int32_t count, float code, float x, float y, int32_t x_offset, int32_t y_offset,
           nimbo::DrawStatus& status);
void DPWTH(int32_t count, float code, float x, float y, int32_t x_offset, int32_t y_offset,
           nimbo::DrawStatus& status);
void DSKY(int32_t count, float code, float x, float y, int32_t x_offset, int32_t y_offset,
          nimbo::DrawStatus& status);
// A tendency code 1000 x characteristic + change in tenths of a hectopascal
// (999: not reported): the signed change as text, then the characteristic
// to its right.
void DPTND(int32_t count, float code, float x, float y, int32_t x_offset, int32_t y_offset,
           nimbo::DrawStatus& status);
// Special symbols at count points, drawn solid with the special width.
void DSPCL(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status);

// Sky cover (special colour 1), past weather (7) and pressure tendency (5)
// at count points.
void GSKY(int32_t count, std::span<const float> codes, std::span<const float> x,
          std::span<const float> y, std::span<const int32_t> x_offsets,
          std::span<const int32_t> y_offsets, nimbo::DrawStatus& status);
void GPWTH(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status);
void GPTND(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status);

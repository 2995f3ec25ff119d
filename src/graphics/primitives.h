// Shapes of whole device pixels for the symbols, barbs and special lines:
// the kinked arrow line, the sector fill, the arc and the circle. They draw
// through ILINE or fill through IFILL with the attributes in force.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/statuses.h"

// The kinked arrow line from the first to the last point (the points
// between are not used): kinked at SLNSTR percent (25 to 75, else the
// middle) when 25 pixels or longer, with an open head (SLNTYP 24) or a
// filled head with the line stopped short of the tip (other types). Head
// size SLNSIZ x AHDBAS.
void IKINK(std::span<const int32_t> x, std::span<const int32_t> y, nimbo::DrawStatus& status);
// Fills the sector of a circle between two angles (degrees) by horizontal
// strokes, leaving x_gap pixels beside the centre column and the rows
// nearer the centre row than y_gap unfilled. Widths are scaled by DEVASP.
void IQUAD(int32_t x, int32_t y, float radius, int32_t first_angle, int32_t last_angle,
           int32_t x_gap, int32_t y_gap, nimbo::DrawStatus& status);
// An arc of segments + 1 points (2 to 9999) between two angles (degrees; a
// sweep beyond a full turn is one turn), drawn, or filled, optionally closed
// back to its first point. The first and last point come back in `ends`.
void IARC(int32_t x, int32_t y, float x_radius, float y_radius, int32_t segments, float first_angle,
          float last_angle, std::array<float, 4>& ends, bool fill, bool close,
          nimbo::DrawStatus& status);
// A circle of at least 8 segments.
void ICIRC(int32_t x, int32_t y, float radius, int32_t segments, nimbo::DrawStatus& status);

// The kit contour modes of a scalar plot: kit lines (1), gradient-coloured
// lines (2), pattern fill (3), colour fill (4) and gradient fill (5), drawn
// by the kit's presentation graphics into the plot frame of CTOURCALC, with
// their colour key. The grid is the plot's working copy: the gradient and
// fill modes clamp it into their value range.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "planview/kit_levels.h"

namespace nimbo {
// Grid positions of the kit's plots stand where the plot transform puts
// them.
void place_kit_grid(int32_t nx, int32_t ny);
// The kit's plot area becomes PNLBLK's plot frame; a map's between the
// colour bar and the title rows.
void frame_area();
// The colour key of the kit's plot (its styles), unless NOSCALE turned it
// off: in the frame's height between the colour bar and the title rows,
// right of the frame or over its right edge (IPgColourKey), its labels at
// least 8 pixels high on every panel size. A degree label of the map that
// the key's column cuts is cleared whole, and the column goes on the
// picture's board, which later labels keep off.
void draw_colour_key(std::span<const std::string> labels, int32_t height, int32_t chars,
                     std::string_view heading = {});

// The map's degree labels stand on the background: the next fill leaves
// their boxes as they are (on a plan view; other views have none).
void keep_map_labels_clear();

// A colour key's labels: the levels with the decimals they need (at most
// three), written in units of a power of ten that the heading states
// ("x1E-5") where the levels are small (the closest two under 0.01 apart)
// or very large (from a million up).
struct KeyLabels {
    std::vector<std::string> labels;
    std::string heading;
    int32_t power = 0; // the power of ten the heading states
};
KeyLabels key_labels(std::span<const float> levels);
} // namespace nimbo

// Primes the kit for a plot of an nx-wide grid.
void BOGUS(std::span<const float> grid, int32_t nx, int32_t ny);
void CTOURLINE(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& levels,
               float& interval);
void CTOURLINEGRAD(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& levels,
                   float& interval);
// Pattern fill in contour mode 3, colour fill in mode 4.
void CTOURFILL(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& levels,
               float& interval);
void CTOURFILLGRAD(std::span<float> grid, int32_t nx, int32_t ny, const nimbo::KitLevels& levels,
                   float& interval);

// The world map of the map pickers and the custom-grid designer's preview:
// the picture's window about a centre, kept in the pickers' window records
// for their transforms, the outlines of a classic map file and the
// latitude/longitude grid, all drawn through the pickers' pen into the
// drawing target selected, and cursor positions turned back into earth
// positions.
#pragma once

#include <cstdint>
#include <string_view>

#include "maps/mapgeometry.h"

namespace nimbo::maps {

// The window about a centre (longitude positive west) with distance
// `blowup`, stored in both picker window records; `clamp` holds the indices
// to the grid window when that leaves a window.
Indices set_picker_window(float flat, float flon, float blowup, bool clamp = false);

// The range of the picker window's samples: latitudes from BOT to TOP and
// longitudes (positive west, within -180..180) from LEFT to RIGHT, opened
// to the poles and the date line near them. The samples' longitudes are
// made continuous along the rows before they are reduced.
struct PickerRange {
    static constexpr float kBeyond = 9999; // beyond every latitude and longitude
    float top = -kBeyond, bottom = kBeyond, left = kBeyond, right = -kBeyond;
};
PickerRange picker_range(const Indices& i);

// The grid lines for a span of latitudes: interval, outline thinning, dot
// step and the label rule.
struct PickerGridPlan {
    int32_t interval = 5, thinning = 1, dot_step = 1, label_modulus = 10, label_remainder = 3;
};
PickerGridPlan picker_grid_plan(float span);
// The whole degrees the lines run between: west, east, south and north.
struct PickerLimits {
    int32_t west = 0, east = 0, south = 0, north = 0;
};
PickerLimits picker_limits(const PickerRange& r, int32_t interval);

// Draws the outlines of a classic map file (MAPFIL\...) on the picker
// window, every `thinning`-th point; a file that cannot be read is logged
// and reported in the box "ERROR - MAPFILE NOT FOUND". Ends the drawing.
void draw_picker_outlines(std::string_view file, int32_t thinning);
// Draws the dotted grid: meridians from `l.west` to `l.east` with dots from
// `l.south` up to `l.north` (and no further than `top`), parallels between
// them, degree labels by the plan's rule. Ends the drawing.
void draw_picker_grid(const PickerGridPlan& plan, const PickerLimits& l, float top);

// The earth position (longitude positive west) under a world position of
// the picker's drawing area.
void picker_earth(float x, float y, float& lat, float& lon);

// NAVBLK's thinned copies at full resolution.
void full_resolution_copies();

} // namespace nimbo::maps

// The map set-up's view of the navigation: earth positions as
// full-resolution grid coordinates of the display grid, the grid's centre,
// and the picture's window about a centre. Shared by SETQCN and SUBSET.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/nav/earth_box.h"
#include "maps/records.h"

namespace nimbo::maps {

struct GridPos {
    float x = 0, y = 0;
};

// W3FB04 with NAVBLK's display navigation; the origin offsets added unless
// asked not to (positions counted from the projection origin).
GridPos to_grid(float lat, float lon, bool origin = true);
// Many positions counted from the projection origin, as to_grid gives each;
// lon takes what the navigation writes back.
void to_grid(std::span<const float> lat, std::span<float> lon, std::span<float> x,
             std::span<float> y);
// The columns and rows (from the projection origin) the many-point to_grid
// gives every point of the box, where the navigation can bound them.
bool grid_range_of(const nav::EarthBox& box, nav::GridRange& out);
// W3FB05 of a position counted from the projection origin.
void to_earth(GridPos p, float& lat, float& lon);

// The earth positions of a window's samples (grid indices), as the map
// grids measure what the window spans: 13 rows from south to north, 37
// columns on every third row and 12 on the others, each row from the west.
void window_samples(float west, float east, float south, float north,
                    const std::function<void(float lat, float lon)>& sample);

// The centre of the grid window (of the custom grid while one is active),
// longitude positive west, distance 0.
Centre grid_centre();

// The north-south distance that shows the whole grid window at latitude
// `flat`: the latitudes crossed along the reference meridian from the first
// row's lower edge to the last row's upper edge, widened for grids wider
// than the picture's shape.
float whole_grid_distance(float flat);

// The share of the north-south distance a map shows north of its centre:
// 0.675; on a panel of a four-panel page, where the title rows of the line
// (three a group) take more of the panel, as much as puts the distance's
// northern half below them, so that the map is fitted under its title.
float north_share();

// The picture about a centre at grid position c: the rows (from the
// projection origin, on the reference meridian) of the centre latitude and
// of the north and south edges (the kept map's north share, MAPCTR.north,
// and 0.5 distance away), and the corners: 1.33 times as wide as high. A
// corner that cannot be computed (an edge past the pole) takes the grid
// window's edge.
struct PlotWindow {
    float yc = 0, yn = 0, ys = 0;
    float xl = 0, yl = 0, xu = 0, yu = 0;
};
PlotWindow window_about(float flat, float blowup, GridPos c);

// The share of the picture's width that a colour key's column takes at its
// right (a key of labels of seven characters).
float colour_key_room();

// `blowup` grown in steps of 2 % (up to twice its size, then rounded up to
// hundredths) until the picture about c holds every point of the grid
// window with half a cell to spare, and the share `room` of its width
// free of the grid at its right for a colour key's column: the picture of
// the whole grid sits higher above its centre than below it, so the
// distance along one meridian leaves the southern rows out.
float holding_grid_window(float flat, float blowup, GridPos c, float room);

// Window indices of a picture's corners: west, east, south, north.
struct Indices {
    int32_t west = 0, east = 0, south = 0, north = 0;
};
Indices indices_of(const PlotWindow& w);
// The indices clamped to the grid window.
Indices clamped(Indices i);

// The columns of one circle of longitude where the display grid closes it
// (a global latitude/longitude grid of our own files shown through no
// custom grid), else 0. A plan view narrower than the circle then goes on
// across the seam: its columns run on past the last column (and before the
// first), each the stored column a whole circle away.
int32_t seam_circle();
// Whether a plan view of these indices goes on across the seam: it reaches
// past the first or the last column, a circle wide or narrower (its last
// column at most the first's a circle away), on a grid that closes it.
bool across_seam(const Indices& i);
// A plan view's indices clamped to the grid window: its columns only where
// they cannot go on across the seam; a picture wider than the circle takes
// the whole circle, the first column again east of the last.
Indices clamped_plan(Indices i);
// A column moved by whole circles of the seam (none on other grids) to
// within half a circle of `centre`: an earth position's column in a picture
// about that column.
float near_column(float x, float centre);
// The same with the seam's circle given (as seam_circle gives it), for
// many columns of one grid at once.
float near_column(float x, float centre, int32_t circle);
// A full-resolution column moved as near_column does to the middle of the
// map on display (PNLBLK's map window).
float map_column(float x);

// A window index as a 16-bit word, bounded.
int16_t word16(int32_t v);
// WINBLK's window indices.
void store_window(Indices i);

// Truncation toward zero of a window coordinate, bounded so that a far-away
// value stays an integer.
int32_t trunc_index(float v);

// One run-log line: the label, then the values in list-directed form.
void log_reals(std::string_view label, std::initializer_list<float> values);
void log_ints(std::string_view label, std::initializer_list<int64_t> values);

} // namespace nimbo::maps

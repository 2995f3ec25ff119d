// The kit's presentation graphics: contour lines, colour, pattern and
// gradient fills of a grid and their colour key, drawn into a plot frame of
// the current graphics area.
//
// A plot is begun with IPgNewPlot (its kind and number of data sets), given
// its frame (IPgArea, fractions of the graphics area) and a style per data
// set (IPgStyle), then drawn. Grid position (i, j), counted from 0 at the
// grid's first column and row, stands at the fractions that
// pg_grid_placement gives; everything is clipped to the frame.
//
// Fills are drawn pixel by pixel from the grid's value at each pixel: band
// k (data set k) holds the values from level k up to level k + 1, the last
// band everything upward, nothing is drawn below the first level; a cell
// with a missing corner (IPgOptions) stays unfilled. Gradient
// fills and lines take their colour linearly over the IPgUnitsZ range from
// data set 1's colour to data set 2's. What a fill leaves in each pixel is
// kept with the picture (kit/kept_fill.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/pg_state.h"

namespace nimbo {

// Where grid positions stand (see above). Until set, the grid is spread
// over the frame: its first point at the lower left, its last at the upper
// right corner.
void pg_grid_placement(float x0, float y0, float dx, float dy);
// The band colour of a data set for a pixel (fill style, hatch): -1 where
// the pixel stays as it is.
int32_t pg_band_pixel(const PgSet& s, int32_t col, int32_t row);
// The colour a fraction t (0 to 1) along the gradient of sets 1 and 2.
int32_t pg_gradient_colour(double t);
// The lines that the bands of the next IPgConFill2 end at, a list for each
// of its levels (as the contour lines of those levels are drawn): a
// stretch of a pixel row between two lines of a level (or a line and the
// grid's edge or a missing value) lies wholly at or above the level, or
// below it, as most of its values say. IPgConFill2 takes them (a count
// other than its levels' is not used).
void pg_band_edges(std::vector<std::vector<PgLine>> edges);
// Boxes that the next fill (IPgConFill2, IPgConGrad2) leaves as they were:
// what stands there (a degree label of the map) keeps its background. The
// fill under them is still kept (kit/kept_fill.h), so that a box cleared to
// the fill later shows the bands.
void pg_keep_clear(std::vector<PgBox> boxes);

// The box (image pixels) in which the next IPgConFill2 counts the pixels it
// gives each band (PgState's band_pixels): the part of the picture that
// nothing is written over.
void pg_count_in(PgBox box);

// Whether the next keys draw a line down their column's left where it
// covers the frame, which ends the drawing there (off at first).
void pg_key_edge(bool on);
// Whether the next key's lowest and highest bands are open to the field's
// extremes: each is drawn as a triangle pointing away from the others, with
// a label at its tip (the lowest's label, and for the highest one more
// label after the bands' own). The key after that has closed ends again.
void pg_key_open(bool low, bool high);
// The colour key's column is kept as the key drew it, so that it can be
// drawn again over whatever the picture's later plots put there (their
// lines, barbs and labels then never cross it); a new picture forgets it,
// and so does a window cleared whole or of another size.
void redraw_colour_key();
void forget_colour_key();
// The column of the key kept for the current window, in image pixels
// (columns from the left, rows from the top, inclusive); `drawn` false when
// there is none.
struct ColourKeyColumn {
    bool drawn = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
ColourKeyColumn colour_key_column();
// The column of the key last drawn in `window`, while that window keeps its
// size, until a new picture starts in it: what a window over the picture
// keeps clear of.
ColourKeyColumn colour_key_column(int32_t window);
// The width in pixels of a key's column in a graphics area `area_width`
// pixels wide whose widest label (or heading beyond its box) is
// `text_width` pixels: its box, the labels beside it and a margin round
// both.
int32_t colour_key_width(int32_t area_width, int32_t text_width);

} // namespace nimbo

// Begins a plot: kind (8 contours), number of data sets, number of values
// across, plot option (0 lines, 8 fill, 16 gradient). Styles already set
// stay.
void IPgNewPlot(int32_t type, int32_t sets, int32_t values, int32_t option = 0);
// The plot frame in fractions of the graphics area.
void IPgArea(float x1, float y1, float x2, float y2);
// Style of data set `set` (from 1): style, density, angle, colour and second
// colour; a negative value keeps what the set had.
void IPgStyle(int32_t set, int32_t style, int32_t density = -1, int32_t angle = -1,
              int32_t colour = -1, int32_t colour2 = -1);
// Values equal to `missing` are missing; without an argument none is.
void IPgOptions(float missing);
void IPgOptions();
// The value range of gradients.
void IPgUnitsZ(float low, float high);
void IPgSetValue(int32_t value);
// Contour lines of the nx by ny grid (rows from the south) at the levels,
// one data set per level (its line type and colour), each line of 150
// pixels or more labelled with its level at its middle in the current
// font, the line open under the label. Without levels the
// lines stand at as many levels as data sets, evenly within the IPgUnitsZ
// range, coloured along the gradient of sets 1 and 2.
void IPgContour2(std::span<const float> grid, int32_t nx, int32_t ny,
                 std::span<const float> levels = {});
// Filled bands between the levels (ascending), one data set per band;
// values below the first level stay unfilled. The pixels given each band
// are counted (PgState's band_pixels; pg_count_in). With lines for the levels
// (pg_band_edges) the bands end at them and the cells' values are
// bilinear, as the contour lines are traced; without, the values are
// bicubic.
void IPgConFill2(std::span<const float> grid, int32_t nx, int32_t ny,
                 std::span<const float> levels);
// The gradient fill of the grid.
void IPgConGrad2(std::span<const float> grid, int32_t nx, int32_t ny);
// The colour key in a white column right of the frame, or, where the area
// leaves no room there, at the area's right edge over the frame, which a
// line down the column's left then ends (pg_key_edge); the column runs the
// frame's height. A box per band (a gradient bar for a gradient plot), together
// `height` percent of what the frame's height leaves for them, with the
// labels, each cut or filled to `chars` characters, in the current font,
// centred on the boxes' lower edges (on the bar's ends; every n-th edge
// where the boxes are lower than the text), and the heading (a scale such
// as "x1E-5"), when there is one, above the top box; nothing of it leaves
// the frame's height. The column is kept (redraw_colour_key). `where` and
// `vertical` are kept, not used.
void IPgColourKey(std::span<const std::string> labels, int32_t height, int32_t where, int32_t chars,
                  int32_t vertical, std::string_view heading = {});

// The kit's drawing surface: one image per window or panel, drawn through a
// small plotter-style interface in world units.
//
// Geometry. Each window has world units (IGrUnits, (0,0)-(1,1) until set)
// over its graphics area (IGrArea, fractions of the window, the whole window
// until set), y up. World to pixel: p = (x - left) / (right - left) * width
// of the area in pixels, rounded half away from zero, counted from the lower
// left corner; so the world point (1,1) of a 1000x800 window is pixel
// (1000, 800). The window's edges belong to the window: pixel position W is
// drawn in the last column and H in the top row. Positions outside are
// clipped.
//
// Windows are numbered by handle (0 is the main window). A window may be the
// child of another at a pixel offset; the picture of a parent is composed
// with its children. When nothing was opened, the first drawing opens the
// main window at 640x480. No widget is involved: the real window only shows
// these images.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nimbo {

inline constexpr int32_t kMainWindow = 0;

// Opens window `handle` with a white image of width x height pixels (or
// gives an open one that size, keeping its state). A child is composed into
// its parent's picture at (left, top), pixels from the parent's top left.
void open_window(int32_t handle, int32_t width, int32_t height, int32_t parent = -1,
                 int32_t left = 0, int32_t top = 0);
void close_window(int32_t handle);
// Closes every window (tests, shutdown).
void close_all_windows();
bool window_exists(int32_t handle);
// Whether an open window lost its picture for want of memory (when it was
// opened or when a kept copy left it to copy its own), and the size it
// wanted; reopened at a size, the window tries again.
bool picture_lost(int32_t& width, int32_t& height);
// The handle of the current window.
int32_t current_window();
// The picture of a window, its children composed in.
QImage window_image(int32_t handle);
// The colour of one pixel of a window's own image (x from the left, y from
// the top); -1 outside. Tests and tools.
int32_t window_pixel(int32_t handle, int32_t x, int32_t y);
// The same for every pixel of the rectangle of `width` x `height` from
// (x, y), row by row, in one read of the picture.
std::vector<int32_t> window_pixels(int32_t handle, int32_t x, int32_t y, int32_t width,
                                   int32_t height);
// The same into `out`, whose storage is kept: a caller that reads a large
// box again and again keeps its pages instead of faulting in new ones.
void window_pixels(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                   std::vector<int32_t>& out);
// Rounding of world to pixel positions: half away from zero, held within
// +-1e9 (NaN as -1e9).
inline int32_t round_pixel(double v) {
    if (!(v > -1.0e9)) v = -1.0e9;
    if (v > 1.0e9) v = 1.0e9;
    int32_t i = static_cast<int32_t>(v);
    const double f = v - i; // exact in this range
    if (f >= 0.5)
        ++i;
    else if (f <= -0.5)
        --i;
    return i;
}
// The RGB value (see WRGB) of a colour name IGrColour knows; -1 for any
// other name.
int32_t named_colour(std::string_view name);

} // namespace nimbo

// Makes a window current for drawing (an unknown handle is ignored).
void WindowSelect(int32_t handle);
// World units of the current window's graphics area.
void IGrUnits(float left, float bottom, float right, float top);
// The graphics area as fractions of the current window, y up.
void IGrArea(float x1, float y1, float x2, float y2);
// World position to whole pixels of the graphics area, counted from its
// lower left corner, or from its top edge with `from_top`.
void IGrUnitsToPixels(float x, float y, int32_t& ix, int32_t& iy, bool from_top = false);
// Pixels of the graphics area to world units (the inverse of the above).
void IGrUnitsFromPixels(float ix, float iy, float& x, float& y, bool from_top = false);
// Moves the current position.
void IGrMoveTo(float x, float y);
// Draws from the current position to (x, y), which becomes current. A line
// of zero length draws one dot.
void IGrLineTo(float x, float y);
// RGB value of red, green and blue 0..255: r + 256 g + 65536 b.
int32_t WRGB(int32_t red, int32_t green, int32_t blue);
// Selects the drawing colour as an RGB value (see WRGB).
void IGrColourN(int32_t rgb);
// Selects a colour by name, any case: "black", "blue", "green", "cyan",
// "red", "magenta", "yellow" or "white", as pure primaries; any other name
// leaves the colour as it is.
void IGrColour(std::string_view name);
// Pen width in world units of x; 0 (or anything thinner than a pixel) draws
// one pixel wide.
void IGrPenWidth(float width);
// Pen attributes: the first is the line width in pixels (1 or less one
// pixel); the others are not used.
void IGrPenAttributes(int32_t width, int32_t = 0, int32_t = 0);
// Line type: 0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4 dash-dot-dot,
// 5 long dashes, 6 long dash-dot, 7 long dash-dot-dot; any other type solid.
void IGrLineType(int32_t type);
// Fill pattern of IGrPolygon: style 0 draws the outline only, 4 fills
// solid, any other style hatches the inside by the density (1 dense to 5
// sparse) and angle (1 horizontal, 2 rising, 3 vertical, 4 falling); a
// negative density or angle takes the kit's default (3, 1). IGrRectangle
// draws its outline for style 0 and fills for any other.
void IGrFillPattern(int32_t style, int32_t density = -1, int32_t angle = -1);
// Fills the polygon through the world points (x[i], y[i]) in the current
// colour by the fill pattern: solid, its boundary pixels included, so a
// filled shape and its outline cover the same pixels; hollow, the outline;
// hatched, the hatch's pixels inside. Points beyond the shorter span are
// ignored.
void IGrPolygon(std::span<const float> x, std::span<const float> y);
// Text font: family 101 (fixed), 102 (swiss) or 103 (roman), all drawn in
// the project's monospaced font; character width and height in world units
// (0 keeps the current size). The height is the character cell's: ascent
// and descent fit in it, so lines one height apart do not overlap.
void WGrTextFont(int32_t family, int32_t style, float width, float height);
// Draws text with its top left corner at the world position, in the
// current colour and font.
void IGrCharOut(float x, float y, std::string_view text);

namespace nimbo {
// The pixel width and height that IGrCharOut gives the text in the current
// font, so callers can keep texts apart and inside the window.
void text_extent_pixels(std::string_view text, int32_t& width, int32_t& height);
// The rows of that height (0 its top) that the text's glyphs ink, first to
// last: a label's box as tight as its strokes.
void text_ink_rows(std::string_view text, int32_t& first, int32_t& last);
} // namespace nimbo
// Fills the whole current window, or the band of window pixels x1..x2,
// y1..y2 (inclusive, counted from the top left), with an RGB colour.
void WindowClear(int32_t rgb = 0xFFFFFF, int32_t x1 = -1, int32_t y1 = -1, int32_t x2 = -1,
                 int32_t y2 = -1);
// Draws the polyline through the first n world points (x[i], y[i]) in the
// current colour, line type and width (one dash pattern along the whole
// line). n is held to the shorter span.
void IGrPolyLine(std::span<const float> x, std::span<const float> y, int32_t n);
// Draws marker `number` centred on the world position in the current
// colour, sized by the current text font's height (see kit/markers.h).
void IGrMarker(float x, float y, int32_t number);
// Screen information: item 35 is the current colour as an RGB value (what
// IGrColourN takes back); other items give 0.
int32_t InfoGrScreen(int32_t item);
// Graphics information: item 1 is the line type in force (what IGrLineType
// takes back); other items give 0.
int32_t InfoGraphics(int32_t item);
// Text options: the first mode (0 plain, left to right) and further modes,
// kept but not used by the drawing.
void IGrCharOptions(int32_t first, int32_t = 0, int32_t = 0);

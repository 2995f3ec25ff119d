// The kit's markers: the shapes IGrMarker draws, by number, so that a
// diagram and the legend that explains it draw the same mark.
#pragma once

#include <cstdint>
#include <span>

namespace nimbo {

struct MarkerShape {
    // Outline in units of the marker's half size, centred on the point,
    // y up; a closed polygon when `closed`, else separate two-point strokes.
    std::span<const float> x, y;
    bool closed = true;
    bool filled = false;
};

// 27 open circle, 28 filled circle, 31 open square, 32 filled square,
// 39 open diamond, 40 filled diamond, 6 an eight-armed star; any other
// number a plus sign.
MarkerShape marker_shape(int32_t number);

// Half size of a marker in pixels for a text height in pixels.
int32_t marker_half_size(double text_height_pixels);
// Half size in pixels of the markers IGrMarker draws now (the current
// window's text font sets it).
int32_t marker_half_pixels();

} // namespace nimbo

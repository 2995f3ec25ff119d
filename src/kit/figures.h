// Outline figures of the kit's surface and its plot mode. In the
// exclusive-or mode every pixel a figure covers is turned by the drawing
// colour once, however often the figure's own strokes cross it, so the same
// figure drawn again gives back the picture it was drawn on (rubber bands).
#pragma once

#include <cstdint>

namespace nimbo {

inline constexpr int32_t kPlotNormal = 0; // pixels take the drawing colour
inline constexpr int32_t kPlotXor = 3;    // pixels are turned by it

} // namespace nimbo

// The plot mode of the current window: kPlotXor draws lines, rectangles,
// joins and markers by exclusive or; any other mode draws normally.
void IGrPlotMode(int32_t mode);
// A rectangle between two corners in world units: its outline with a fill
// pattern of 0 (hollow), filled with any other.
void IGrRectangle(float x1, float y1, float x2, float y2);
// A line between two world points (one dot when they meet).
void IGrJoin(float x1, float y1, float x2, float y2);

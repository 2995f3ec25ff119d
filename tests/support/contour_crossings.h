// Where a drawn contour plot of the sample's 500 hPa heights stands against
// the analytic field: along every fourth grid row, the places where the
// height crosses a level of the plot's interval ("on") and the places midway
// between two levels ("off"), and how many of each have the contour colour
// within two pixels.
#pragma once

#include <QImage>
#include <cstdint>

namespace nimbo::testing {

struct LevelCrossings {
    int on = 0, on_total = 0;   // at a level: lit, and looked at
    int off = 0, off_total = 0; // midway: lit, and looked at
};

// `picture` is the panel's picture (rows from the top) of the last plot, on
// the plotted grid and window still current; `rgb` the contour colour as `WRGB` gives it;
// `interval` the plot's contour interval.
LevelCrossings sample_height_crossings(const QImage& picture, int32_t rgb, float interval);

} // namespace nimbo::testing

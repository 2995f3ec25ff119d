// The colour fill of the wind speed under arrows, barbs and streamlines in
// the filled contour modes (4 colour fill, 5 gradient fill): the fill, the
// band colour of each stroke and the colour key. Each vector display keeps
// its own state between calls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "planview/kit_levels.h"
#include "planview/statuses.h"

namespace nimbo {

struct SpeedFill {
    static constexpr int32_t kLevels = 100;
    BandColours colours;                 // colour of band k at k - 1
    std::array<float, kLevels> levels{}; // the levels of a fill file
    std::vector<float> keys;             // lower band edges, n + 1 values
    std::vector<std::string> texts;      // the first n edges as F9.2
    int32_t n = 0;                       // bands
    bool on = false;                     // contour mode 4 or 5
    int32_t mode = 0, kept_count = 0;

    // Draws the fill of the speed grid (9.9E31 where missing; mode 5 clamps
    // it into the gradient's range) and sets up the bands from the smallest
    // to the largest speed. Nothing outside modes 4 and 5.
    void set_up(std::span<float> speed, int32_t nx, int32_t ny, float smallest, float largest,
                ContourConfigStatus& status);
    // Selects the colour of a stroke of speed w over the fill: black, which
    // stands out from every band, unless a colour word of the group gave
    // the strokes their colour (which stays).
    void band_colour(float w) const;
    // The key beside the picture (unless NOSCALE), the frame back.
    void complete();
};

// The state of the arrow and barb display and of the streamline display.
SpeedFill& arrow_speed_fill();
SpeedFill& streamline_speed_fill();

} // namespace nimbo

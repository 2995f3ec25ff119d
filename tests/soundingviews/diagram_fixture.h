// An 800x600 panel with the sounding views' box (margins of 50, square), the
// sounding and hodograph colours all different and every family switched
// on, and pixel look-ups in the diagrams' rows (counted upward).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/graphics_fixture.h"
#include "graphics/records.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "shell/records.h"
#include "soundingviews/records.h"

namespace nimbo::testing {

class DiagramTest : public GraphicsTest {
  protected:
    static constexpr int32_t kWidth = 800, kHeight = 600;
    DiagramTest() : GraphicsTest(kWidth, kHeight) {
        // World (0,0) and (1,1) are pixels (0,0) and (800,600): the top row
        // 600 exceeds 530, so the margins are 50 and the right edge is
        // top - bottom.
        SKWBLK.left = SKWBLK.bottom = 50;
        SKWBLK.top = 550;
        SKWBLK.right = SKWBLK.top - SKWBLK.bottom;
        SKWBLK.kind = 1;
        HODBLK.X0 = HODBLK.Y0 = 50;
        HODBLK.Y1 = 550;
        HODBLK.X1 = HODBLK.Y1 - HODBLK.Y0;
        TPHBLK.mode = 1;
        TPHBLK.left_bound = 233.16f;
        TPHBLK.right_bound = 318.16f;
        for (std::size_t i = 0; i < SETBLK.sounding.size(); ++i)
            SETBLK.sounding[i] = {static_cast<int32_t>(10 + 15 * i), 40, 200};
        SETBLK.sounding_show.fill(1);
        for (std::size_t i = 0; i < SETBLK.hodograph.size(); ++i)
            SETBLK.hodograph[i] = {200, static_cast<int32_t>(10 + 20 * i), 60};
        for (std::size_t i = 0; i < SETBLK.wind.size(); ++i)
            SETBLK.wind[i] = {120, 200, static_cast<int32_t>(10 + 30 * i)};
        SETBLK.wind_display = "BARB";
    }
    static int32_t rgb(const Rgb& c) { return WRGB(c.red, c.green, c.blue); }
    // A recorded world coordinate as a whole pixel.
    static int32_t px(double x) { return static_cast<int32_t>(std::lround(x * kWidth)); }
    static int32_t py(double y) { return static_cast<int32_t>(std::lround(y * kHeight)); }
    // The colour of a pixel at a column and an upward row.
    static int32_t colour_at(int32_t col, int32_t row) {
        return window_pixel(kMainWindow, col, kHeight - 1 - row);
    }
    // True when a pixel within `reach` of the position has the colour.
    static bool near_colour(int32_t col, int32_t row, int32_t colour, int32_t reach = 1) {
        for (int32_t dc = -reach; dc <= reach; ++dc)
            for (int32_t dr = -reach; dr <= reach; ++dr)
                if (colour_at(col + dc, row + dr) == colour) return true;
        return false;
    }
    // The texts drawn with IGrCharOut, in order.
    static std::vector<std::string> texts(const Recorder& r) {
        std::vector<std::string> out;
        for (const auto& c : r.named("IGrCharOut"))
            out.push_back(c.text);
        return out;
    }
};

} // namespace nimbo::testing

// A 1000x800 panel with the drawing layers initialised as the contour plot
// does it (no pattern file), and pixel look-ups in device pixels.
#pragma once

#include <cstdint>

#include "graphics/attributes.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "graphics_fixture.h"
#include "kit/surface.h"
#include "shell/records.h"

namespace nimbo::testing {

class DrawingTest : public GraphicsTest {
  protected:
    DrawingTest() {
        DINIT();
        GINIT();
        HINIT();
    }
    // Line type, type flag, width and width flag in force.
    static void line(int32_t type, int32_t type_flag, int32_t width, int32_t width_flag) {
        int32_t a, b, c, d, st;
        DSLINE(type, type_flag, width, width_flag, a, b, c, d, st);
    }
    // A pixel drawn, counted from the lower left corner as the layers count.
    static bool lit(int32_t x, int32_t y) {
        const int32_t h = PNLBLK.height, w = PNLBLK.width;
        const int32_t col = x >= w ? w - 1 : x;
        const int32_t row = y >= h ? 0 : h - 1 - y;
        return window_pixel(kMainWindow, col, row) != 0xFFFFFF;
    }
};

} // namespace nimbo::testing

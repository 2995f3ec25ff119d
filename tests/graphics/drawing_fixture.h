// A 1000x800 panel with the drawing layers initialised as the contour plot
// does it (no pattern file), and pixel look-ups in device pixels.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/nav/nav_tables.h"
#include "core/nav/records.h"
#include "graphics/attributes.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "graphics_fixture.h"
#include "kit/recorder.h"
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
        int32_t a, b, c, d;
        nimbo::DrawStatus st;
        DSLINE(type, type_flag, width, width_flag, a, b, c, d, st);
    }
    using Pixel = std::pair<int32_t, int32_t>;
    using Pixels = std::vector<Pixel>;
    // A recorded world position as a pixel of the panel.
    static Pixel pixel_of(double x, double y) {
        return {round_pixel(x * PNLBLK.width), round_pixel(y * PNLBLK.height)};
    }
    // A latitude/longitude display grid of 41 by 31 points one degree apart
    // (the navigation tests' first), its plot window the whole grid.
    static void lat_lon_display() {
        KGDBLK.KGDS = grids::kLatLon0;
        NAVBLK.IPJTYP = "LTLN";
        PNLBLK.keep.window = {1, 1, 41, 31};
        PNLBLK.keep.IXWST = 1;
        PNLBLK.keep.IYSTH = 1;
    }
    // The polylines drawn, each from its move on, in pixels.
    static std::vector<Pixels> strokes(const Recorder& r) {
        std::vector<Pixels> out;
        for (const auto& c : r.calls()) {
            if (c.name == "IGrMoveTo")
                out.push_back({});
            else if (c.name == "IGrLineTo" && !out.empty())
                out.back().push_back(pixel_of(c.args.at(0), c.args.at(1)));
        }
        return out;
    }
    // The polygons the kit was asked to fill, in pixels.
    static std::vector<Pixels> polygons(const Recorder& r) {
        std::vector<Pixels> out;
        for (const auto& c : r.named("IGrPolygon")) {
            Pixels p;
            for (std::size_t i = 0; i + 1 < c.args.size(); i += 2)
                p.push_back(pixel_of(c.args[i], c.args[i + 1]));
            out.push_back(p);
        }
        return out;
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

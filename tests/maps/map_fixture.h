// A 1300 x 800 main window with a data file open on a chosen grid, the map
// drawn from the map files of the test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/nav/records.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapgeometry.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "pgdwriter/writer.h"
#include "planview/label_files.h"
#include "planview/plot_positions.h"
#include "shell/records.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/maps.h"

namespace nimbo::testing {

inline constexpr int32_t kMapBlue = 0xFF0000, kGridGreen = 0x00FF00, kSectionRed = 0x0000FF;

// The sample's Lambert conformal grid: 90 x 60 points of 81.271 km.
inline Kgds sample_lambert_grid() {
    return {3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64, 25000, 25000};
}

// A latitude/longitude grid of one-degree points, 170 W to 10 E and 50 S to
// 80 N.
inline Kgds wide_latlon_grid() {
    return {0, 181, 131, 80000, -170000, 128, -50000, 10000, 1000, 1000, 64};
}

class MapFixture : public NimboTest {
  protected:
    void open(const Kgds& k) {
        close_all_windows();
        open_window(kMainWindow, 1300, 800);
        LBINIT();
        SETGRAPHICSPARMS();
        CLRSTA.map_rgb = kMapBlue;
        CLRSTA.grid_rgb = kGridGreen;
        CLRSTA.section_rgb = kSectionRed;
        SETBLK.standard_map = true;
        MAPNAM.file = "MAPFIL\\RECT.MAP";
        PNLBLK.full_resolution = true;
        pgdwriter::FileSpec s;
        s.kgds = k;
        s.fields.push_back(
            pgdwriter::formula_field("TEMP", " 500", 0, [](const pgdwriter::Point&) { return 1; }));
        const auto f = write_and_open(folder_.path(), "MAPB.PGD", s);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        runlog::clear_captured();
    }
    void TearDown() override {
        reset_stroke_recording();
        close_all_windows();
    }
    // Draws the map about a centre and starts a picture on it.
    static void show(float lat, float lon, float size) {
        MapWindowStatus status;
        SETQCN(lat, lon, size, status);
        ignore_status(status); // the set-up hands back no failure
        DUMPMP();
    }
    // The pixel (from the top left) of an earth position (longitude
    // positive west) on the picture just drawn: the projection, the full
    // resolution plot window, the graphics area.
    static void pixel_of(float lat, float lon, int32_t& ix, int32_t& iy) {
        const maps::GridPos g = maps::to_grid(lat, lon);
        const GridWindow& w = PNLBLK.keep.window;
        IGrUnitsToPixels((g.x - w.XLLFT) / (w.XURHT - w.XLLFT),
                         (g.y - w.YLLFT) / (w.YURHT - w.YLLFT), ix, iy);
        iy = PNLBLK.height - 1 - iy; // image rows count from the top
    }
    // The image pixel (from the top left) of position (gx, gy) of an nx by
    // ny grid drawn whole, counted from 0, through the plot transform.
    static std::pair<int32_t, int32_t> grid_pixel(double gx, double gy, int32_t nx, int32_t ny) {
        std::vector<float> x{static_cast<float>(gx)}, y{static_cast<float>(gy)};
        CTRANS(x, y, 1, nx, ny);
        int32_t ix = 0, iy = 0;
        IGrUnitsToPixels(x[0], y[0], ix, iy);
        return {ix, PNLBLK.height - 1 - iy};
    }
    // True when the colour is within one pixel of the position.
    static bool colour_near(float lat, float lon, int32_t rgb) {
        int32_t ix = 0, iy = 0;
        pixel_of(lat, lon, ix, iy);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if ((window_pixel(kMainWindow, ix + dx, iy + dy) & 0xFFFFFF) == rgb) return true;
        return false;
    }
};

} // namespace nimbo::testing

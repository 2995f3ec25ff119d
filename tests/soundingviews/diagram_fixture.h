// An 800x600 panel with the sounding views' box (margins of 50, square), the
// sounding and hodograph colours all different and every family switched
// on, and pixel look-ups in the diagrams' rows (counted upward).
#pragma once

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

#include "graphics/graphics_fixture.h"
#include "graphics/records.h"
#include "graphics/wind.h"
#include "kit/recorder.h"
#include "soundingviews/wind_column.h"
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
    // The colours selected, each run of one colour once.
    static std::vector<int32_t> colour_runs(const Recorder& r) {
        std::vector<int32_t> colours;
        for (const auto& c : r.named("IGrColourN"))
            if (colours.empty() || colours.back() != c.args[0])
                colours.push_back(static_cast<int32_t>(c.args[0]));
        return colours;
    }
    // The lines and polygons a drawing makes, as recorded.
    template <typename Draw> static std::vector<std::vector<double>> lines_drawn(Draw draw) {
        Recorder r;
        draw();
        std::vector<std::vector<double>> out;
        for (const auto& c : r.calls())
            if (c.name == "IGrLineTo" || c.name == "IGrPolygon") out.push_back(c.args);
        return out;
    }
    // A wind column of one level (700 hPa, 100 m, 250 degrees, 40 knots)
    // draws, for every wind display kind, what DBARB (or DARRW for
    // `arrows`) draws at `row`, its foot a few pixels inside the box's
    // right edge, or left of that by what the symbol reaches to the right.
    template <typename Column>
    static void expect_one_symbol_at(float row, const char* arrows, Column column) {
        const float y = row;
        const float p_[] = {700}, z_[] = {100}, d_[] = {250}, s_[] = {40};
        const std::span<const float> p(p_), z(z_), d(d_), s(s_);
        for (const char* kind : {arrows, "BARB", "barb"}) {
            SETBLK.wind_display = kind;
            const float x = static_cast<float>(SKWBLK.right) - nimbo::kWindColumnInset -
                            nimbo::wind_symbol_reach(s_[0], d_[0]).right;
            EXPECT_LE(x, static_cast<float>(SKWBLK.right)) << kind;
            const auto drawn = lines_drawn([&] { column(p, z, d, s); });
            const auto direct = lines_drawn([&] {
                nimbo::DrawStatus st;
                if (std::string(kind) == arrows)
                    DARRW(1, {&x, 1}, {&y, 1}, s, d, st);
                else
                    DBARB(1, {&x, 1}, {&y, 1}, s, d, st);
            });
            EXPECT_FALSE(drawn.empty()) << kind;
            EXPECT_EQ(drawn, direct) << kind;
        }
    }
};

} // namespace nimbo::testing

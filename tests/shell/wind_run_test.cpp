// Wind lines of the sample at 500 hPa run in-process: barbs pointing
// up-wind, arrows, streamlines and the speed fill under the barbs, the
// wind filters and the key dropped for one plot. The walk from the last
// word stacks "UGRD VGRD" as VGRD in slot 1 and UGRD in slot 2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/plot_positions.h"
#include "planview/speed_fill.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/records.h"
#include "support/fixtures.h"
#include "support/started_program.h"

// After the command headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;

namespace {

class WindRunTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(nimbo::testing::start_on_sample(folder_.path()));
        AUTFLG = true;
        MSCBLK.auto_file = C44("SAMPLE.PGD");
        ASSERT_EQ(line("OPEN"), kNoFailure);
    }
    void TearDown() override { shut_down(); }
    LineStatus line(const char* text) { return nimbo::testing::command_line(text); }
    void save(const char* name) {
        window_image(kMainWindow).save(QString::fromStdString((folder_.path() / name).string()));
    }
};

// One polyline of the recorded drawing, in grid units of the drawn grid.
struct Glyph {
    std::vector<double> x, y;
};

// The polylines drawn, turned back from plot fractions to grid units by
// the plot transform of the nx by ny grid.
std::vector<Glyph> glyphs(const Recorder& rec, int32_t nx, int32_t ny) {
    std::vector<float> x{0, 1, 0}, y{0, 0, 1};
    CTRANS(x, y, 3, nx, ny);
    const double ax = x[1] - x[0], ay = y[2] - y[0];
    std::vector<Glyph> out;
    for (const KitCall& c : rec.calls()) {
        if (c.name != "IGrMoveTo" && c.name != "IGrLineTo") continue;
        if (c.name == "IGrMoveTo") out.emplace_back();
        if (out.empty()) continue;
        out.back().x.push_back((c.args[0] - x[0]) / ax);
        out.back().y.push_back((c.args[1] - y[0]) / ay);
    }
    return out;
}

// The wind of grid point (i, j) as the line "UGRD VGRD" stacked it.
struct Wind {
    double u, v;
};
Wind wind_at(int32_t i, int32_t j) {
    const auto k = static_cast<std::size_t>(j) * static_cast<std::size_t>(GRDSTK.nx) +
                   static_cast<std::size_t>(i);
    return {GRDSTK.slot(2)[k], GRDSTK.slot(1)[k]};
}

// The glyphs that start on a grid point, with the wind there.
struct Placed {
    const Glyph& glyph;
    Wind wind;
};
std::vector<Placed> placed(const std::vector<Glyph>& drawn) {
    std::vector<Placed> out;
    for (const Glyph& g : drawn) {
        const double gi = std::round(g.x[0]), gj = std::round(g.y[0]);
        if (std::fabs(g.x[0] - gi) > 1e-3 || std::fabs(g.y[0] - gj) > 1e-3) continue;
        if (gi < 0 || gj < 0 || gi >= GRDSTK.nx || gj >= GRDSTK.ny) continue;
        out.push_back({g, wind_at(static_cast<int32_t>(gi), static_cast<int32_t>(gj))});
    }
    return out;
}

TEST_F(WindRunTest, BarbStavesPointUpWind) {
    Recorder rec;
    ASSERT_EQ(line("UGRD VGRD BARB"), kNoFailure);
    save("BARB.PNG");
    const int32_t nx = GRDSTK.nx, ny = GRDSTK.ny;
    ASSERT_GT(nx, 10);
    int checked = 0;
    const auto drawn = glyphs(rec, nx, ny);
    for (const Placed& p : placed(drawn)) {
        const Glyph& g = p.glyph;
        if (g.x.size() < 4) continue; // not a barb of 10 or more
        const auto [u, v] = p.wind;
        if (std::hypot(u, v) < 10) continue;
        const double staff = std::atan2(g.y[1] - g.y[0], g.x[1] - g.x[0]);
        const double upwind = std::atan2(-v, -u);
        double diff = std::fabs(staff - upwind) * 180 / M_PI;
        diff = std::min(diff, 360 - diff);
        ASSERT_LT(diff, 2.0) << g.x[0] << "," << g.y[0];
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(runlog::captured_contains("ARROWX: IWND =  1"));
}

// Barbs over a fill stand inside the grid's area: one at the first column
// whose staff points off the grid is left out whole, not drawn over map
// without data; those pointing into the grid stay.
TEST_F(WindRunTest, BarbsStayOnTheGridsArea) {
    Recorder rec;
    ASSERT_EQ(line("UGRD VGRD BARB 850 F012 & TEMP 850 F012 CTFC NULL"), kNoFailure);
    save("FILL_BARBS.PNG");
    const int32_t nx = GRDSTK.nx, ny = GRDSTK.ny;
    ASSERT_GT(nx, 10);
    int edge = 0;
    const std::vector<Glyph> drawn = glyphs(rec, nx, ny);
    for (const Placed& p : placed(drawn)) {
        const Glyph& g = p.glyph;
        if (g.x.size() < 2) continue;
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            ASSERT_GE(g.x[k], -0.05) << g.x[0] << "," << g.y[0];
            ASSERT_LE(g.x[k], nx - 1 + 0.05) << g.x[0] << "," << g.y[0];
            ASSERT_GE(g.y[k], -0.05) << g.x[0] << "," << g.y[0];
            ASSERT_LE(g.y[k], ny - 1 + 0.05) << g.x[0] << "," << g.y[0];
        }
        edge += g.x[0] < 0.5 ? 1 : 0;
    }
    EXPECT_GT(edge, 0); // the first column keeps its barbs that point inward
}

TEST_F(WindRunTest, SpeedFillCarriesTheBandColourOfTheSpeed) {
    Recorder rec;
    ASSERT_EQ(line("UGRD VGRD BARB CTFC NULL"), kNoFailure);
    save("CTFC.PNG");
    const SpeedFill& fill = arrow_speed_fill();
    ASSERT_TRUE(fill.on);
    ASSERT_EQ(fill.n, 20);
    ASSERT_EQ(fill.texts.size(), 20u);
    EXPECT_EQ(fill.texts[0].size(), 9u);
    const int32_t nx = GRDSTK.nx, ny = GRDSTK.ny;
    int matched = 0, sampled = 0;
    for (int32_t j = 1; j < ny - 1; j += 3)
        for (int32_t i = 1; i < nx - 1; i += 3) {
            // The cell centre: the mean of its corners' speeds.
            double s = 0;
            for (int32_t dj = 0; dj < 2; ++dj)
                for (int32_t di = 0; di < 2; ++di) {
                    const auto k = static_cast<std::size_t>(j + dj) * static_cast<std::size_t>(nx) +
                                   static_cast<std::size_t>(i + di);
                    s += 0.25 * std::hypot(GRDSTK.slot(1)[k], GRDSTK.slot(2)[k]);
                }
            int32_t band = 1;
            while (band < fill.n && s >= fill.keys[static_cast<std::size_t>(band)])
                ++band;
            const auto c = static_cast<std::size_t>(band - 1);
            const int32_t rgb =
                WRGB(fill.colours.red[c], fill.colours.green[c], fill.colours.blue[c]);
            std::vector<float> x{static_cast<float>(i) + 0.5f}, y{static_cast<float>(j) + 0.5f};
            CTRANS(x, y, 1, nx, ny);
            int32_t px = 0, py = 0;
            IGrUnitsToPixels(x[0], y[0], px, py, true);
            ++sampled;
            matched += window_pixel(kMainWindow, px, py) == rgb;
        }
    ASSERT_GT(sampled, 50);
    EXPECT_GT(matched, sampled * 8 / 10);
    EXPECT_EQ(rec.count("IPgColourKey"), 1u);
    // "NULL" names no file: neither a mismatch nor a field to fetch.
    EXPECT_FALSE(runlog::captured_contains("CONTOUR-FILL CONFIG FILE"));

    // NOSCALE drops the key of its own plot only; the fill itself holds
    // for its group.
    const struct {
        const char* line;
        std::size_t keys;
    } cases[] = {
        {"UGRD VGRD BARB CTFC NULL NOSCALE", 0},
        {"UGRD VGRD BARB CTFC NULL", 1},
        {"UGRD VGRD BARB", 0},
        {"HGHT & UGRD VGRD BARB CTFC NULL", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Recorder keys;
        ASSERT_EQ(line(c.line), kNoFailure);
        EXPECT_EQ(keys.count("IPgColourKey"), c.keys);
    }
}

// "WSFL" keeps the barbs of speeds from 20 to 40, "WDFL" those from the
// south to the west, each for its own line.
TEST_F(WindRunTest, WindFiltersHoldForTheirLine) {
    struct Case {
        const char* line;
        double low, high; // the speed or the direction the glyphs keep
        bool speed;
    };
    const Case cases[] = {
        {"UGRD VGRD BARB WSFL 20 40", 20, 40, true},
        {"UGRD VGRD BARB WDFL 180 270", 180, 270, false},
        {"UGRD VGRD BARB", 0, 360, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Recorder rec;
        ASSERT_EQ(line(c.line), kNoFailure);
        int kept = 0;
        for (const Placed& p : placed(glyphs(rec, GRDSTK.nx, GRDSTK.ny))) {
            const auto [u, v] = p.wind;
            double direction = std::atan2(-u, -v) * 180 / M_PI;
            if (direction <= 0) direction += 360;
            const double value = c.speed ? std::hypot(u, v) : direction;
            EXPECT_GE(value, c.low - 0.01);
            EXPECT_LE(value, c.high + 0.01);
            ++kept;
        }
        EXPECT_GT(kept, 20);
    }
    EXPECT_EQ(WINBLK.speed_fill, (std::array<int32_t, 2>{0, 99999}));
}

// Arrows and streamlines of the same pair: strokes over the map, the
// stack's pair as it was.
TEST_F(WindRunTest, ArrowsAndStreamlinesOfThePair) {
    for (int32_t kind : {0, 2}) {
        SCOPED_TRACE(kind);
        runlog::clear_captured();
        Recorder rec;
        ASSERT_EQ(line(kind == 0 ? "UGRD VGRD AROW" : "UGRD VGRD STRM"), kNoFailure);
        save(kind == 0 ? "AROW.PNG" : "STRM.PNG");
        EXPECT_TRUE(runlog::captured_contains("ARROWX: IWND =  " + std::to_string(kind)));
        const auto drawn = glyphs(rec, GRDSTK.nx, GRDSTK.ny);
        std::size_t long_lines = 0;
        for (const Glyph& g : drawn)
            long_lines += g.x.size() > 10;
        if (kind == 0) {
            EXPECT_LT(long_lines, 10u); // texts of the title only
        } else {
            EXPECT_GT(long_lines, 20u);
        }
        // The pair on the stack is the fetched one, not the scaled copy.
        EXPECT_GT(std::fabs(GRDSTK.slot(1)[GRDSTK.nx * 10 + 10]), 1.5f);
    }
}

} // namespace

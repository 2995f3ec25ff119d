// Wind lines of the sample at 500 hPa run in-process: barbs pointing
// up-wind, arrows, streamlines and the speed fill under the barbs. "WIND"
// stacks u first; the executor walks a line from its last word, so
// "UGRD VGRD" would stack VGRD first.
#include <gtest/gtest.h>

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

// After the command headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;

namespace {

class WindRunTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        close_all_windows();
        open_window(kMainWindow, 1300, 800);
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
        AUTFLG = true;
        MSCBLK.auto_file = C44("SAMPLE.PGD");
        ASSERT_EQ(line("OPEN"), 0);
    }
    void TearDown() override { shut_down(); }
    int32_t line(const char* text) {
        C555 l(text);
        int32_t nx = GRDHDR.nx, ny = GRDHDR.ny, status = 0;
        VELMORAN32(GRDSTK, nx, ny, l, status);
        return status;
    }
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

TEST_F(WindRunTest, BarbStavesPointUpWind) {
    Recorder rec;
    ASSERT_EQ(line("WIND"), 0);
    save("BARB.PNG");
    const int32_t nx = GRDSTK.nx, ny = GRDSTK.ny;
    ASSERT_GT(nx, 10);
    int checked = 0;
    for (const Glyph& g : glyphs(rec, nx, ny)) {
        if (g.x.size() < 4) continue; // not a barb of 10 or more
        const double gi = std::round(g.x[0]), gj = std::round(g.y[0]);
        if (std::fabs(g.x[0] - gi) > 1e-3 || std::fabs(g.y[0] - gj) > 1e-3) continue;
        if (gi < 0 || gj < 0 || gi >= nx || gj >= ny) continue;
        const auto k = static_cast<std::size_t>(gj) * static_cast<std::size_t>(nx) +
                       static_cast<std::size_t>(gi);
        const double u = GRDSTK.slot(1)[k], v = GRDSTK.slot(2)[k];
        if (std::hypot(u, v) < 10) continue;
        const double staff = std::atan2(g.y[1] - g.y[0], g.x[1] - g.x[0]);
        const double upwind = std::atan2(-v, -u);
        double diff = std::fabs(staff - upwind) * 180 / M_PI;
        diff = std::min(diff, 360 - diff);
        ASSERT_LT(diff, 2.0) << gi << "," << gj;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(runlog::captured_contains("ARROWX: IWND =  1"));
}

TEST_F(WindRunTest, SpeedFillCarriesTheBandColourOfTheSpeed) {
    PNLBLK.contour_mode = 4; // CTFC NULL
    ASSERT_EQ(line("WIND"), 0);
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
}

// Arrows and streamlines of the same pair: strokes over the map, the
// stack's pair as it was.
TEST_F(WindRunTest, ArrowsAndStreamlinesOfThePair) {
    for (int32_t kind : {0, 2}) {
        SCOPED_TRACE(kind);
        runlog::clear_captured();
        WINBLK.vector_kind = kind; // AROW, STRM
        Recorder rec;
        ASSERT_EQ(line("WIND"), 0);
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

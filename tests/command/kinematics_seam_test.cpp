// Derivative words on the first and last columns of latitude/longitude
// grids, through the processor and the executor as a user types them. A
// grid whose rows close the circle has no edge columns: its first and last
// are neighbours across the 0-degree seam, whether the last column is the
// one before 360 degrees or 360 degrees itself (the first meridian
// repeated). A grid that ends, or a zoomed area of a global one, keeps
// one-sided differences at its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "pgdwriter/writer.h"
#include "pgdwriter/writer_v3.h"
#include "sample_line_test.h"

using namespace nimbo;
namespace pw = nimbo::pgdwriter;

namespace {

constexpr int kSeamRows = 13;             // 2.5-degree rows, 30 N to 60 N
constexpr double kSeamRadius = 6371200.0; // the earth's radius of the navigation
constexpr double kSeamStep = 2.5;         // degrees
constexpr double kSeamRad = 0.017453292519943295;

// A field of the longitude alone that bends across the seam: a one-sided
// difference there is far from the centred one.
double seam_wave(const pw::Point& p) {
    return 10 * std::cos(p.lon * kSeamRad) + 5 * std::sin(p.lon * kSeamRad);
}

class KinematicsSeamTest : public nimbo::testing::SampleLineTest {
  protected:
    // A grid of `nx` columns from 0 E, written as LTLN<nx>.RUN and opened whole
    // (`shown` columns on display: the whole globe's window takes the first
    // column again east of the last):
    // TEMP the seam_wave at 500 hPa; at 500 hPa the wind (0, seam_wave), at 700 hPa
    // (seam_wave, 0); at 850 hPa (10, 0), which carries the seam_wave east.
    void open_grid(int nx, int shown) {
        nx_ = nx;
        shown_ = shown;
        pw::FileSpec s;
        Kgds& k = s.kgds;
        k[kgds::kNx] = nx, k[kgds::kNy] = kSeamRows;
        k[kgds::kLat1] = 60000, k[kgds::kLon1] = 0, k[kgds::kResolution] = 128;
        const auto latlon = kgds::view<kgds::latlon>(k);
        latlon[kgds::latlon::kLat2] = 30000;
        latlon[kgds::latlon::kLon2] = static_cast<int32_t>((nx - 1) * kSeamStep * 1000);
        latlon[kgds::latlon::kDlat] = 2500, latlon[kgds::latlon::kDlon] = 2500,
        k[kgds::kScanMode] = 64;
        const auto put = [&](const char* param, const char* level,
                             std::function<double(const pw::Point&)> f) {
            s.fields.push_back(pw::formula_field(
                param, level, 0, [f](const pw::Point& p) { return static_cast<float>(f(p)); }));
        };
        const auto zero = [](const pw::Point&) { return 0.0; };
        put("DMAP", " SFC", [](const pw::Point& p) {
            return kSeamRadius * kSeamStep * kSeamRad * std::cos(p.lat * kSeamRad);
        });
        put("TEMP", " 500", seam_wave);
        put("TEMP", " 850", seam_wave);
        put("UGRD", " 500", zero);
        put("VGRD", " 500", seam_wave);
        put("UGRD", " 700", seam_wave);
        put("VGRD", " 700", zero);
        put("UGRD", " 850", [](const pw::Point&) { return 10.0; });
        put("VGRD", " 850", zero);
        s.kgds[kgds::kSubKind] = 3;
        const std::string name = "LTLN" + std::to_string(nx) + ".RUN";
        const auto w = pw::write_pgd3(folder_.path() / "DATA", name, s);
        ASSERT_TRUE(w.ok) << w.error;
        points_ = pw::window_points(s);
        SPCBLK.IFHR = 0;
        ASSERT_EQ(run(("OPEN " + name).c_str()), kNoFailure);
        nimbo::ignore_status(run("AREA 0 0 0"));
    }

    // The line's grid, the whole of it on display.
    const float* grid(const char* line) {
        EXPECT_EQ(run(line), kNoFailure) << line;
        EXPECT_EQ(GRDSTK.nx, shown_) << line;
        EXPECT_EQ(GRDSTK.ny, kSeamRows) << line;
        return GRDSTK.slot(1);
    }

    // The difference quotient of `f` at column i of row j from columns
    // `east` and `west` over `steps` grid steps (the row's DMAP each); a
    // column past the stored ones is the first again.
    double quotient(const std::function<double(const pw::Point&)>& f, int i, int j, int east,
                    int west, int steps) const {
        const auto at = [&](int c) {
            return points_[static_cast<std::size_t>((j - 1) * nx_ + (c - 1) % nx_)];
        };
        const float d =
            static_cast<float>(kSeamRadius * kSeamStep * kSeamRad * std::cos(at(i).lat * kSeamRad));
        return (static_cast<float>(f(at(east))) - static_cast<float>(f(at(west)))) / (steps * d);
    }

    int nx_ = 0, shown_ = 0;
    std::vector<pw::Point> points_;
};

// DSDX, RVRT, DVRG and ADVT at the first and last columns: centred across
// the seam where the grid closes the circle (144 columns, or 145 with 360
// degrees stored, both shown whole with 360 degrees), one-sided where it
// ends (0 to 90 E).
TEST_F(KinematicsSeamTest, EdgeColumnsOfAGlobalGridAreNeighbours) {
    struct Line {
        const char* words;
        double sign; // ADVT is the seam_wave carried east: minus u dT/dx
    };
    const Line lines[] = {{"DSDX TEMP 500", 1},
                          {"RVRT WIND 500", 1},
                          {"DVRG WIND 700", 1},
                          {"ADVT TEMP 850 WIND 850", -10}};
    struct Grid {
        int stored, nx; // the grid's columns and those on display
        bool closes;
    };
    for (const Grid g : {Grid{144, 145, true}, Grid{145, 145, true}, Grid{37, 37, false}}) {
        SCOPED_TRACE(g.stored);
        open_grid(g.stored, g.nx);
        // The columns of one circle, and the west neighbour of column 1.
        const int circle = g.closes ? 144 : g.nx;
        EXPECT_EQ(window_circle(g.nx), g.closes ? circle : 0);
        for (const Line& l : lines) {
            SCOPED_TRACE(l.words);
            const float* v = grid(l.words);
            // Within a ten-thousandth of the steepest slope of the wave.
            const double tolerance =
                1e-4 * std::fabs(l.sign) * 12 / (kSeamRadius * std::cos(60 * kSeamRad));
            // Row 1 of an advection is row 2's.
            for (const int j : {2, 7, kSeamRows}) {
                const auto value = [&](int i) { return v[(j - 1) * g.nx + i - 1]; };
                double first = 0, last = 0;
                if (g.closes) {
                    first = quotient(seam_wave, 1, j, 2, circle, 2);
                    last = g.nx == circle ? quotient(seam_wave, g.nx, j, 1, g.nx - 1, 2)
                                          : quotient(seam_wave, g.nx, j, 2, g.nx - 1, 2);
                } else {
                    first = quotient(seam_wave, 1, j, 2, 1, 1);
                    last = quotient(seam_wave, g.nx, j, g.nx, g.nx - 1, 1);
                }
                EXPECT_NEAR(value(1), l.sign * first, tolerance) << j;
                EXPECT_NEAR(value(g.nx), l.sign * last, tolerance) << j;
                // The interior as everywhere.
                const double inner = quotient(seam_wave, 5, j, 6, 4, 2);
                EXPECT_NEAR(value(5), l.sign * inner, tolerance) << j;
            }
        }
    }
}

// A zoomed area of a global grid ends where the area does: its edge columns
// take one-sided differences, as those of any window.
TEST_F(KinematicsSeamTest, AZoomedAreaIsNoClosedCircle) {
    open_grid(144, 145);
    ASSERT_EQ(run("AREA 45 -90 20"), kNoFailure);
    ASSERT_EQ(run("DSDX TEMP 500"), kNoFailure);
    const float* v = GRDSTK.slot(1);
    const int nx = GRDSTK.nx;
    ASSERT_LT(nx, 144);
    EXPECT_EQ(window_circle(nx), 0);
    // The window's first column and its neighbour, on the full grid.
    const int i1 = SUBWIN.i1, j = 7, jw = j - SUBWIN.j1 + 1;
    ASSERT_GE(jw, 1);
    ASSERT_EQ(SUBWIN.ISBSKP, 1);
    EXPECT_NEAR(v[(jw - 1) * nx], quotient(seam_wave, i1, j, i1 + 1, i1, 1),
                1e-4 * std::fabs(quotient(seam_wave, i1, j, i1 + 1, i1, 1)));
}

} // namespace

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "gridfile/levellists.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "sections/records.h"
#include "sounding/records.h"
#include "soundingviews/point_profile.h"
#include "support/datafiles.h"
#include "support/grids.h"
#include "support/kit_state.h"

namespace kgds = nimbo::kgds;

namespace {

using nimbo::PointPlace;
using nimbo::PointSounding;
namespace pw = nimbo::pgdwriter;

// An analytic atmosphere: heights of the standard atmosphere, the
// temperature falling 6.5 K/km from 288.15 K (and warmer by 0.1 K a
// column and 0.05 K a row), the dew point 5 K below, and a wind of u = 10, v = 5 m/s
// earth-relative, stored as the grid holds it.
float height_of(float p) {
    return 44330.8f * (1.0f - std::pow(p / 1013.25f, 0.1903f));
}
float kelvin_of(float p, float i, float j) {
    return 288.15f - 0.0065f * height_of(p) + 0.1f * (i - 20) + 0.05f * (j - 10);
}
float kelvin_at(float p, const pw::Point& q) {
    return kelvin_of(p, static_cast<float>(q.i), static_cast<float>(q.j));
}

const char* const kLevels[] = {"1000", " 925", " 850", " 700", " 500",
                               " 400", " 300", " 250", " 200", " 150"};

class PointProfile : public nimbo::testing::KitTest {
  protected:
    // Writes and opens the file; `pressure_missing` names a level whose
    // pressure field holds the missing value; `levels` how many codes the
    // level list gets.
    // The wind stored at a point: grid-relative components of u = 10, v = 5.
    using Wind = std::function<std::array<float, 2>(const pw::Point&)>;
    void open(const nimbo::Kgds& kgds, const std::string& pressure_missing = "",
              std::size_t levels = 10, Wind wind = {}) {
        if (!wind) wind = [](const pw::Point&) { return std::array<float, 2>{10, 5}; };
        pw::FileSpec s;
        s.kgds = kgds;
        s.fields.push_back(
            pw::formula_field("HGHT", " SFC", 0, [](const pw::Point&) { return 120.0f; }));
        for (std::size_t k = 0; k < levels; ++k) {
            const std::string level = kLevels[k];
            const float p = std::stof(level);
            const bool gone = level == pressure_missing;
            s.fields.push_back(pw::formula_field("PRES", level, 0, [p, gone](const pw::Point&) {
                return gone ? nimbo::GMISS : 100.0f * p;
            }));
            s.fields.push_back(pw::formula_field("HGHT", level, 0,
                                                 [p](const pw::Point&) { return height_of(p); }));
            s.fields.push_back(pw::formula_field(
                "TEMP", level, 0, [p](const pw::Point& q) { return kelvin_at(p, q); }));
            s.fields.push_back(pw::formula_field(
                "DWPT", level, 0, [p](const pw::Point& q) { return kelvin_at(p, q) - 5.0f; }));
            s.fields.push_back(pw::formula_field(
                "UGRD", level, 0, [wind](const pw::Point& q) { return wind(q)[0]; }));
            s.fields.push_back(pw::formula_field(
                "VGRD", level, 0, [wind](const pw::Point& q) { return wind(q)[1]; }));
        }
        static int files = 0;
        const auto f = nimbo::testing::write_and_open(folder_.path(),
                                                      "PNT" + std::to_string(++files) + ".PGD", s);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        nimbo::SPCBLK.IFHR = 0;
        nimbo::SPCBLK.LVL = nimbo::C4(" 500");
        char st = '0';
        SAVLVTM(st);
    }
    // A status POINTPROFILE never gives: what a message leaves as handed.
    static constexpr nimbo::PointViewStatus kHanded = nimbo::PointViewStatus::named(-5, "kHanded");
    nimbo::PointViewStatus
    collect(const std::string& line,
            const nimbo::PointProfileOptions& o = nimbo::skewt_profile_options("SKEW")) {
        int32_t nx = 30, ny = 20;
        nimbo::PointViewStatus status = kHanded;
        nimbo::POINTPROFILE(o, line, nx, ny, place_, sounding_, status, message_);
        nx_ = nx;
        EXPECT_EQ(nimbo::SPCBLK.LVL, nimbo::C4(" 500"));
        EXPECT_EQ(nimbo::SUBWIN.i2, 30);
        return status;
    }
    enum class Grid { kLatLon, kPolar, kLambert };
    void expect_analytic(Grid grid);
    PointPlace place_;
    PointSounding sounding_;
    nimbo::C90 message_;
    int32_t nx_ = 0;
};

// The test's Lambert grid made polar stereographic about 105 W.
nimbo::Kgds polar_grid() {
    nimbo::Kgds k = nimbo::testing::lambert_test_grid();
    k[kgds::kProjection] = 5;
    kgds::view<kgds::polar>(k)[kgds::polar::kOrientation] = 255000;
    return k;
}

// The profile on a latitude/longitude, a polar-stereographic or a Lambert
// grid.
void PointProfile::expect_analytic(Grid grid) {
    const bool turned = grid != Grid::kLatLon;
    SCOPED_TRACE(static_cast<int>(grid));
    if (turned) {
        // The earth's wind stored along the grid's axes by the navigation's
        // own rotation (the writer's GDSWIZ terms); the point lies 29
        // degrees west of the orientation meridian of the Lambert grid, 19
        // of the polar one: turns of 12.3 and 19 degrees.
        open(grid == Grid::kPolar ? polar_grid() : nimbo::testing::lambert_test_grid(), "", 10,
             [](const pw::Point& q) {
                 return std::array<float, 2>{10 * q.crot - 5 * q.srot, 10 * q.srot + 5 * q.crot};
             });
    } else {
        open(nimbo::testing::latlon_test_grid());
    }
    ASSERT_EQ(collect(turned ? "SKEW LAT23.00N LON124.00W" : "SKEW LAT49.50N LON110.50W"),
              nimbo::kNoFailure);
    if (!turned) {
        EXPECT_FLOAT_EQ(place_.grid_x, 20.5f);
        EXPECT_FLOAT_EQ(place_.grid_y, 11.5f);
    }
    ASSERT_EQ(sounding_.n, 10);
    EXPECT_EQ(nimbo::PCLBLK.surface_height, 1);
    for (int32_t k = 0; k < 10; ++k) {
        const float p = std::stof(kLevels[k]);
        const float t = kelvin_of(p, place_.grid_x, place_.grid_y) - 273.15f;
        EXPECT_NEAR(sounding_.pres[k], p, 0.05) << k;
        EXPECT_NEAR(sounding_.hght[k], height_of(p), 1.0) << k;
        EXPECT_NEAR(sounding_.temp[k], t, 0.1) << k;
        EXPECT_NEAR(sounding_.dwpt[k], t - 5, 0.1) << k;
        EXPECT_EQ(sounding_.dwpt2[k], sounding_.dwpt[k]);
        EXPECT_GT(sounding_.tvir[k], sounding_.temp[k]);
        EXPECT_NEAR(sounding_.sped[k], std::sqrt(125.0f) * 1.9425f, 0.05) << k;
        // Earth-relative on every grid: from 243.4 degrees.
        EXPECT_NEAR(sounding_.drct[k], 243.43f, 0.3) << k;
    }
    EXPECT_EQ(sounding_.pres[10], -9999);
    EXPECT_EQ(place_.name, "STATION NOT FOUND");
    // The levels stay the section level list; the size word is back.
    EXPECT_EQ(nimbo::LVLBLK.NPLVL, 10);
    EXPECT_EQ(nimbo::LVLBLK.PLVL[9], " 150");
    EXPECT_EQ(nimbo::MODBLK.xsect_size, 1);
}

TEST_F(PointProfile, GriddedProfileIsTheAnalyticAtmosphere) {
    expect_analytic(Grid::kLatLon);
    EXPECT_EQ(nx_, 8);
}

TEST_F(PointProfile, GriddedProfileOnAPolarGridHasEarthRelativeWinds) {
    expect_analytic(Grid::kPolar);
    EXPECT_EQ(nx_, 8);
}

TEST_F(PointProfile, GriddedProfileOnALambertGridHasEarthRelativeWinds) {
    expect_analytic(Grid::kLambert);
}

TEST_F(PointProfile, WindowAtTheEdgeOffTheGridAndTheLevelList) {
    open(nimbo::testing::latlon_test_grid());
    // The last column: a window of four columns.
    ASSERT_EQ(collect("SKEW LAT49.00N LON101.00W"), nimbo::kNoFailure);
    EXPECT_EQ(nx_, 4);
    EXPECT_EQ(sounding_.n, 10);
    EXPECT_EQ(place_.grid_x_text, "   30");
    // Beyond it: kPointOffGrid and the off-grid line.
    EXPECT_EQ(collect("SKEW LAT49.00N LON100.50W"), nimbo::kPointOffGrid);
    EXPECT_EQ(message_, " ---- GRID POINT NOT FOUND - GRID LOCATION OFF GRID ----  ");
    // A grid point typed as such.
    ASSERT_EQ(collect("SKEW X12Y5"), nimbo::kNoFailure);
    EXPECT_EQ(place_.grid_x_text, "   12");
    EXPECT_EQ(place_.stid, "");

    // Five level codes (the surface and four pressure levels) are not
    // enough; six are.
    open(nimbo::testing::latlon_test_grid(), "", 4);
    EXPECT_EQ(collect("SKEW LAT49.50N LON110.50W"), kHanded);
    EXPECT_EQ(message_, "NOT ENOUGH LEVELS TO PLOT DISPLAY");
    open(nimbo::testing::latlon_test_grid(), "", 5);
    EXPECT_EQ(collect("SKEW LAT49.50N LON110.50W"), nimbo::kNoFailure);
    EXPECT_EQ(sounding_.n, 5);

    // A level list that cannot be read.
    std::filesystem::resize_file(nimbo::resolve("CURRLEV.DSP"), 25);
    EXPECT_EQ(collect("SKEW LAT49.50N LON110.50W"), kHanded);
    EXPECT_EQ(message_, " ****ERROR READING PARMETERS FROM CURRLEV.DSP");
    std::filesystem::remove(nimbo::resolve("CURRLEV.DSP"));
    EXPECT_EQ(collect("SKEW LAT49.50N LON110.50W"), kHanded);
    EXPECT_EQ(message_, " ****ERROR OPENING CURRLEV.DSP");
}

TEST_F(PointProfile, TephigramSetTakesTheSkewTsProfileAndRefusesACollapsedWindow) {
    // The profile the skew-T takes: a level whose pressure field is missing
    // drops out of both.
    open(nimbo::testing::latlon_test_grid(), " 700");
    ASSERT_EQ(collect("SKEW LAT49.50N LON110.50W"), nimbo::kNoFailure);
    const nimbo::PointSounding skew = sounding_;
    const auto state = [] {
        const auto& n = nimbo::NAVBLK;
        const auto& h = nimbo::GRDHDR;
        const auto& w = nimbo::WINBLK;
        const auto& s = nimbo::SUBWIN;
        return std::vector<double>{double(n.IXS),   double(n.IXE),   double(n.JYS),
                                   double(n.JYE),   n.GPOLEI,        n.GPOLEJ,
                                   n.GMESHL,        double(h.nx),    double(h.ny),
                                   double(h.IXS),   double(h.IXE),   double(h.JYS),
                                   double(h.JYE),   double(w.IXWST), double(w.IXEST),
                                   double(w.IYSTH), double(w.IYNTH), double(w.window_set),
                                   double(s.i1),    double(s.i2),    double(s.j1),
                                   double(s.j2),    double(s.ISBSKP)};
    };
    const std::vector<double> before = state();
    const auto teph = nimbo::tephigram_profile_options();
    nimbo::runlog::clear_captured();
    ASSERT_EQ(collect("TEPH LAT49.50N LON110.50W", teph), nimbo::kNoFailure);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(sounding_.n, 9);
    for (const nimbo::PointSounding::Column c : nimbo::PointSounding::kColumns)
        EXPECT_EQ(sounding_.*c, skew.*c);
    EXPECT_EQ(nx_, 8);
    EXPECT_TRUE(nimbo::runlog::captured_contains("TEPHIGRAM: VALID DATA POINTS..."));

    // A sub-window of one column: the window about the point collapses.
    nimbo::NAVBLK.IXS = 30;
    EXPECT_EQ(collect("TEPH LAT49.00N LON101.00W", teph), nimbo::kCollapsedWindow);
    EXPECT_EQ(message_, " ---- GRID POINT NOT FOUND - GRID LOCATION OFF GRID ----  ");
    EXPECT_TRUE(nimbo::runlog::captured_contains("TEPHIGRAM: (SUBSET) .. POINT IS OFF THE GRID"));
}

TEST_F(PointProfile, LevelsWithoutPressureDropOutAligned) {
    for (const char* gone : {" 700", "1000"}) {
        open(nimbo::testing::latlon_test_grid(), gone);
        ASSERT_EQ(collect("SKEW LAT49.50N LON110.50W"), nimbo::kNoFailure) << gone;
        ASSERT_EQ(sounding_.n, 9) << gone;
        for (int32_t k = 0; k < 9; ++k) {
            const float p = sounding_.pres[k];
            EXPECT_NE(p, std::stof(gone)) << gone;
            EXPECT_NEAR(sounding_.hght[k], height_of(p), 1.0) << gone << " " << k;
            EXPECT_NEAR(sounding_.temp[k], kelvin_of(p, place_.grid_x, place_.grid_y) - 273.15f,
                        0.1)
                << gone << k;
        }
    }
    // The hodograph likewise.
    open(nimbo::testing::latlon_test_grid(), " 700");
    ASSERT_EQ(collect("HODO LAT49.50N LON110.50W", nimbo::hodograph_profile_options()),
              nimbo::kNoFailure);
    EXPECT_EQ(sounding_.n, 9);
    EXPECT_NE(sounding_.pres[3], 700);
}

} // namespace

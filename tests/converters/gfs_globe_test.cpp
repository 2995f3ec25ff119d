// The whole globe of the shared GFS run, where a forecaster's eye goes
// first: the equator row, the pole rows and the 0-degree seam.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "command/griddump.h"
#include "gfs_run_fixture.h"

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/records.h"
#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "gridfile/records.h"
#include "sounding/records.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

constexpr int kColumns = 144, kRows = 73; // 2.5 degrees, rows from 90 S
constexpr int kEquator = 36;              // the row of the equator, from 0

class GfsGlobe : public StartedGfsRun {
  protected:
    void SetUp() override {
        StartedGfsRun::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(nimbo::testing::command_line("AREA 0 180 360"), kNoFailure);
    }

    // The grids of a dump of the whole globe, and its text.
    std::vector<nimbo::testing::DumpedGrid> dumped(const std::string& words,
                                                   std::string* text = nullptr) {
        const std::string line = "DUMP " + words + " FULG";
        EXPECT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
        close_grid_dump();
        const fs::path out = folder_.path() / "GRIDS.OUT";
        auto grids = nimbo::testing::dumped_grids(out);
        if (text) *text = nimbo::testing::read_text(out);
        fs::remove(out);
        return grids;
    }

    // The rows (from the south) of a dumped grid of the whole globe.
    std::vector<std::vector<double>> rows(const std::string& words) {
        const std::string line = "DUMP " + words + " FULG";
        EXPECT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
        close_grid_dump();
        const fs::path out = folder_.path() / "GRIDS.OUT";
        const auto grids = nimbo::testing::dumped_grids(out);
        fs::remove(out);
        std::vector<std::vector<double>> r;
        if (grids.size() != 1 || grids[0].nx != kColumns || grids[0].ny != kRows) {
            ADD_FAILURE() << words << ": " << grids.size() << " grids";
            return r;
        }
        for (int j = 0; j < kRows; ++j)
            r.emplace_back(grids[0].values.begin() + j * kColumns,
                           grids[0].values.begin() + (j + 1) * kColumns);
        return r;
    }
};

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const auto n = static_cast<double>(a.size());
    double ma = 0, mb = 0, ab = 0, aa = 0, bb = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        ma += a[k] / n;
        mb += b[k] / n;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        ab += (a[k] - ma) * (b[k] - mb);
        aa += (a[k] - ma) * (a[k] - ma);
        bb += (b[k] - mb) * (b[k] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

} // namespace

TEST_F(GfsGlobe, EquatorRowLiesOnTheEquator) {
    // Every row at the latitude the description gives it, the equator at 0
    // exactly.
    const auto lat = rows("ALAT");
    ASSERT_EQ(lat.size(), static_cast<std::size_t>(kRows));
    for (int j = 0; j < kRows; ++j)
        for (const double v : lat[static_cast<std::size_t>(j)])
            ASSERT_EQ(v, -90 + 2.5 * j) << "row " << j;
    // The Coriolis parameter: positive from the equator north, negative
    // south of it, as the stored positions gave it.
    const auto f = rows("FFFF");
    ASSERT_EQ(f.size(), static_cast<std::size_t>(kRows));
    for (int j = 0; j < kRows; ++j)
        for (const double v : f[static_cast<std::size_t>(j)])
            ASSERT_EQ(v > 0, j >= kEquator) << "row " << j << ": " << v;
    // The geostrophic wind of the equator row goes with the row north of
    // it, whose Coriolis parameter has its sign, and against the row south.
    for (const char* words : {"UCMP GEOS 500", "VCMP GEOS 500", "VCMP GEOS 850"}) {
        SCOPED_TRACE(words);
        const auto g = rows(words);
        ASSERT_EQ(g.size(), static_cast<std::size_t>(kRows));
        EXPECT_GT(correlation(g[kEquator], g[kEquator + 1]), 0.3);
        EXPECT_LT(correlation(g[kEquator], g[kEquator - 1]), -0.3);
    }
}

TEST_F(GfsGlobe, DerivativesStayBoundedAtThePoleRows) {
    // Each pole row's points are one: its step along the row is under a
    // metre. The words that divide by it give missing values there, or
    // values of the size of the rest of the globe.
    for (const char* words : {"TURBH UGRD VGRD 300", "TURBT UGRD VGRD 300",
                              "ADVT AVOR 500 WIND 500", "ADVT TEMP 850 WIND 850"}) {
        SCOPED_TRACE(words);
        const auto g = rows(words);
        ASSERT_EQ(g.size(), static_cast<std::size_t>(kRows));
        double interior = 0;
        for (int j = 2; j < kRows - 2; ++j)
            for (const double v : g[static_cast<std::size_t>(j)])
                if (std::fabs(v) < 1e30) interior = std::max(interior, std::fabs(v));
        ASSERT_GT(interior, 0);
        for (const int j : {0, kRows - 1})
            for (const double v : g[static_cast<std::size_t>(j)])
                if (std::fabs(v) < 1e30) {
                    ASSERT_LE(std::fabs(v), interior) << "row " << j;
                }
    }
}

TEST_F(GfsGlobe, EveryDerivativeIsMissingOnThePoleRows) {
    // A pole row's points are one: nothing lies across it to differentiate.
    // Every word that differentiates leaves both pole rows missing, and the
    // dump's header says so once.
    for (const char* words : {"DSDX HGHT 500",
                              "DSDY HGHT 500",
                              "GRAD HGHT 500",
                              "DVDX WIND 500",
                              "DVDY WIND 500",
                              "DVRG WIND 500",
                              "CNVG WIND 850",
                              "RVRT WIND 500",
                              "STDF WIND 500",
                              "SHDF WIND 500",
                              "ADVT TEMP 850 WIND 850",
                              "ADVT AVOR 500 WIND 500",
                              "DFRM WIND 500",
                              "DFCP WIND 500",
                              "TURBH UGRD VGRD 300",
                              "TURBT UGRD VGRD 300",
                              "GEOS 500",
                              "WGEO HGHT 500",
                              "FRTG WIND 850",
                              "PVTA LAYR 500 300",
                              "QVCT 500",
                              "JCBN HGHT 500 TEMP 500"}) {
        SCOPED_TRACE(words);
        std::string text;
        const auto grids = dumped(words, &text);
        ASSERT_FALSE(grids.empty());
        for (const auto& g : grids) {
            ASSERT_EQ(g.nx, kColumns);
            ASSERT_EQ(g.ny, kRows);
            for (const int j : {0, kRows - 1})
                for (int i = 0; i < kColumns; ++i) {
                    ASSERT_GT(g.values[static_cast<std::size_t>(j * kColumns + i)], 1e25)
                        << "row " << j << " column " << i;
                }
        }
        const std::size_t note = text.find(":POLES=MISSING");
        EXPECT_NE(note, std::string::npos);
        EXPECT_EQ(text.find(":POLES=MISSING", note + 1), std::string::npos);
    }
    // A field of its own is no derivative: its pole rows are its own.
    std::string text;
    const auto t = dumped("TEMP 500", &text);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_LT(t[0].values.front(), 1e25);
    EXPECT_EQ(text.find("POLES"), std::string::npos);
}

TEST_F(GfsGlobe, SectionsAcrossTheSeamTakeTheShortWay) {
    // Along 20, 40 and 60 N from 30 W to 30 E and along the equator from
    // 2 W to 2 E, whatever area is on display: the points run from the
    // west end to the east end through 0 degrees, 60 and 4 degrees of
    // longitude, each value the grid's own there (column 1 at 0 degrees),
    // and the longitude labels along the bottom reach both ends.
    const auto t850 = rows("TEMP 850");
    ASSERT_EQ(t850.size(), static_cast<std::size_t>(kRows));
    // The grid's value at a full-grid position, read as sections read it
    // (the bicubic stencil) from the globe with two columns of the other
    // side of 0 degrees on each side; the section's window holds only the
    // rows about its own, where the stencil's outer rows differ a little.
    constexpr int kPadded = kColumns + 4;
    std::vector<float> round(static_cast<std::size_t>(kPadded * kRows));
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kPadded; ++i)
            round[static_cast<std::size_t>(j * kPadded + i)] =
                static_cast<float>(t850[static_cast<std::size_t>(j)]
                                       [static_cast<std::size_t>((i - 2 + kColumns) % kColumns)]);
    const auto grid_value = [&](double x, double y) {
        float v = 0;
        BILIN(round.data(), kPadded, kRows,
              static_cast<float>(std::fmod(std::fmod(x - 1, kColumns) + kColumns, kColumns) + 3),
              static_cast<float>(y), v);
        return v;
    };
    // The bottom longitude labels: the grids the set-up prints as values.
    std::vector<std::vector<float>> labels;
    int32_t ncol = 0;
    const auto doqcon = draw_routes().doqcon;
    struct Restore {
        ~Restore() { draw_routes() = DrawRoutes::standard(); }
    } restore;
    draw_routes().doqcon = [&](float* grid, int32_t& nx, int32_t& ny, std::span<const int32_t> mask,
                               const C8& word, const C8& marks, char view) {
        if (view == 'X' && word.trimmed() == "DATT") {
            labels.emplace_back(grid, grid + nx);
            ncol = nx;
        }
        doqcon(grid, nx, ny, mask, word, marks, view);
    };
    struct Case {
        const char* ends;
        double lat, degrees;
    };
    const Case cases[] = {{"XSCT 20 30 20 -30", 20, 60},
                          {"XSCT 40 30 40 -30", 40, 60},
                          {"XSCT 60 30 60 -30", 60, 60},
                          {"XSCT 0 2 0 -2", 0, 4}};
    for (const char* area : {"AREA 0 180 360", "AREA 45 0 40", "AREA 40 100 30"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(area) + " " + c.ends);
            ASSERT_EQ(nimbo::testing::command_line("PLAN"), kNoFailure);
            ASSERT_EQ(nimbo::testing::command_line(area), kNoFailure);
            labels.clear();
            ASSERT_EQ(nimbo::testing::command_line(c.ends), kNoFailure);
            ASSERT_TRUE(MODBLK.xsect_defined);
            ASSERT_EQ(nimbo::testing::command_line("TEMP"), kNoFailure);
            const int npts = EXCBLK.section_sizes.points, cols = EXCBLK.section_sizes.row_length;
            ASSERT_GE(npts, 3);
            const int off = std::max(0, (cols - npts) / 2);
            const int s = std::max(SUBWIN.ISBSKP, 1);
            // The points on the full grid, from the west end.
            std::vector<double> x(static_cast<std::size_t>(npts)), y(x.size());
            for (int k = 0; k < npts; ++k) {
                x[static_cast<std::size_t>(k)] =
                    (SCTPTS.x[static_cast<std::size_t>(k)] - 1) * s + SUBWIN.i1;
                y[static_cast<std::size_t>(k)] =
                    (SCTPTS.y[static_cast<std::size_t>(k)] - 1) * s + SUBWIN.j1;
            }
            const double west = std::fmod(x.front() - 1, kColumns) * 2.5;
            EXPECT_NEAR(west, 360 - c.degrees / 2, 0.1);
            EXPECT_NEAR((x.back() - x.front()) * 2.5, c.degrees, 0.1);
            EXPECT_NEAR(y.front(), 1 + (c.lat + 90) / 2.5, 0.01);
            // The section's row of its 850 hPa level.
            int row850 = 0;
            for (int l = 1; l <= LVLBLK.NPLVL; ++l)
                if (LVLBLK.PLVL[static_cast<std::size_t>(l - 1)] == C4(" 850")) row850 = l;
            ASSERT_GT(row850, 0);
            const auto u = SCTARR.component(0);
            bool zero = false;
            for (int k = 0; k < npts; ++k) {
                const auto q = static_cast<std::size_t>(k);
                const float v = u[static_cast<std::size_t>(row850 * cols + off + k + 1)];
                EXPECT_NEAR(v, grid_value(x[q], y[q]), 0.02) << "point " << k << " x " << x[q];
                // The point at 0 degrees is column 1.
                const double from_first = std::fmod(x[q] - 1 + kColumns, kColumns);
                if (std::min(from_first, kColumns - from_first) < 1e-3) {
                    zero = true;
                    const auto row = static_cast<std::size_t>(std::lround(y[q] - 1));
                    EXPECT_NEAR(v, t850[row][0], 0.02);
                }
            }
            EXPECT_EQ(zero, c.degrees == 60);
            // The longitude labels of both passes, every point labelled,
            // from the west end (positive west) to the east end.
            ASSERT_EQ(labels.size(), 2u);
            for (const auto& l : labels) {
                ASSERT_EQ(static_cast<int>(l.size()), ncol);
                for (int k = 0; k < npts; ++k)
                    ASSERT_FALSE(is_missing(l[static_cast<std::size_t>(off + k + 1)])) << k;
                EXPECT_NEAR(l[static_cast<std::size_t>(off + 1)], c.degrees / 2, 0.1);
                EXPECT_NEAR(l[static_cast<std::size_t>(off + npts)], -c.degrees / 2, 0.1);
            }
        }
}

TEST_F(GfsGlobe, PointViewsAndSectionsCrossTheSeam) {
    // A sounding between the last column (2.5 W) and the first (0 E):
    // its 500 hPa temperature lies between those west and east of it.
    const auto t500 = [&](const char* line) {
        EXPECT_EQ(nimbo::testing::command_line(line), kNoFailure) << line;
        for (int k = 0; k < SNDBLK.count; ++k)
            if (std::fabs(SNDBLK.levels[static_cast<std::size_t>(k)][0] - 500) < 0.5f)
                return static_cast<double>(SNDBLK.levels[static_cast<std::size_t>(k)][2]);
        ADD_FAILURE() << line << ": no 500 hPa level";
        return 0.0;
    };
    const double west = t500("SKEW LAT51.50N LON3.00W");
    const double east = t500("SKEW LAT51.50N LON1.00E");
    const double seam = t500("SKEW LAT51.50N LON1.00W");
    EXPECT_GT(seam, std::min(west, east) - 0.5);
    EXPECT_LT(seam, std::max(west, east) + 0.5);

    // Sections along the seam and across it, the short way: ten degrees of
    // longitude at 50 N are four grid lengths (under 3000 km), not a
    // hundred and forty.
    for (const char* ends : {"XSCT 51.5 1 40 1", "XSCT 50 -5 50 5"}) {
        SCOPED_TRACE(ends);
        ASSERT_EQ(nimbo::testing::command_line(ends), kNoFailure);
        ASSERT_TRUE(MODBLK.xsect_defined);
        ASSERT_EQ(nimbo::testing::command_line("TEMP"), kNoFailure);
        EXPECT_GT(MODBLK.xsect_length, 0);
        EXPECT_LT(MODBLK.xsect_length, 3000) << "km";
        const auto& e = MODBLK.xsect_grid;
        EXPECT_LT(std::fabs(e[2] - e[0]), 5) << e[0] << " to " << e[2];
    }
}

TEST_F(GfsGlobe, VorticityAndDivergenceCarryTheSphericalTerms) {
    // Against MetPy's formulas on the run's own winds (stored beside the
    // test, with the script that made them): u tan(lat)/a in the vorticity,
    // -v tan(lat)/a in the divergence. Without them the vorticity lies 12 %
    // off (relative RMS), most of it poleward of 40 degrees: each band of
    // latitude is held on its own.
    struct Reference {
        int level;
        double lat, lon, value[2];
    };
    std::vector<Reference> reference;
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/converters/data/gfs_kinematics_reference.csv");
    std::string line;
    std::getline(in, line);
    for (Reference r{}; in >> r.level;) {
        char c = 0;
        in >> c >> r.lat >> c >> r.lon >> c >> r.value[0] >> c >> r.value[1];
        reference.push_back(r);
    }
    ASSERT_EQ(reference.size(), 2232u);
    for (const int level : {500, 850})
        for (const int word : {0, 1}) {
            const std::string words =
                std::string(word == 0 ? "RVRT" : "DVRG") + " WIND " + std::to_string(level);
            SCOPED_TRACE(words);
            const auto g = rows(words);
            ASSERT_EQ(g.size(), static_cast<std::size_t>(kRows));
            for (const auto& [low, high] : {std::pair{0.0, 40.0}, {40.0, 60.0}, {60.0, 75.0}}) {
                double diff = 0, size = 0;
                for (const Reference& r : reference) {
                    if (r.level != level || std::fabs(r.lat) < low || std::fabs(r.lat) > high)
                        continue;
                    const auto j = static_cast<std::size_t>(std::lround((r.lat + 90) / 2.5));
                    const auto i = static_cast<std::size_t>(std::lround(r.lon / 2.5));
                    diff += std::pow(g[j][i] - r.value[word], 2);
                    size += std::pow(r.value[word], 2);
                }
                ASSERT_GT(size, 0);
                EXPECT_LT(std::sqrt(diff / size), 0.02) << low << " to " << high << " degrees";
            }
        }
}

// The vertical-motion estimate against the reference values of an
// independent transcription (data/omega_reference.py), its structure, and
// the supply of its ingredients from the column.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "diagnostics/dynamic/omega_estimate.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

// The reference table: nine input planes and the estimate at four levels.
struct Golden {
    static constexpr int nx = 9, ny = 7;
    std::array<Grid, 9> in;                   // FFFF DMAP PSFC US VS UK VK THTA HGHT
    std::array<std::vector<double>, 4> omega; // SFC, 850, 300 (above 500), 1000
};

Golden read_golden() {
    Golden g;
    for (auto& p : g.in)
        p.assign(Golden::nx * Golden::ny, 0.0f);
    for (auto& o : g.omega)
        o.assign(Golden::nx * Golden::ny, 0.0);
    std::ifstream file(std::string(NIMBO_TEST_DIR) + "/diagnostics/dynamic/data/omega_golden.txt");
    std::string line;
    int rows = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int i = 0, j = 0;
        in >> i >> j;
        const auto q = static_cast<std::size_t>((j - 1) * Golden::nx + i - 1);
        for (auto& p : g.in)
            in >> p[q];
        for (auto& o : g.omega)
            in >> o[q];
        rows += in ? 1 : 0;
    }
    EXPECT_EQ(rows, Golden::nx * Golden::ny);
    return g;
}

OmegaInputs inputs_of(const Golden& g) {
    OmegaInputs in;
    in.nx = Golden::nx;
    in.ny = Golden::ny;
    in.fcor = g.in[0].data();
    in.dmap = g.in[1].data();
    in.psfc = g.in[2].data();
    in.us = g.in[3].data();
    in.vs = g.in[4].data();
    in.uk = g.in[5].data();
    in.vk = g.in[6].data();
    in.theta = g.in[7].data();
    in.z = g.in[8].data();
    in.dx_km = 50.0f;
    return in;
}

// Every term at work on a 9 x 7 grid with a mountain above 500 hPa: the
// surface, a level below 500 hPa, one above it and 1000 hPa (blended where
// the ground lies above 500 hPa) within 1E-5 of the largest value.
TEST(OmegaEstimate, MatchesTheReferenceTranscription) {
    const Golden g = read_golden();
    const struct {
        bool surface;
        int32_t pressure;
        bool reversed;
    } levels[] = {{true, 0, false}, {false, 850, false}, {false, 300, true}, {false, 1000, false}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(levels[k].pressure);
        OmegaInputs in = inputs_of(g);
        in.surface = levels[k].surface;
        in.pressure = levels[k].pressure;
        in.reversed = levels[k].reversed;
        Grid out(g.in[0].size());
        omega_estimate(in, out.data());
        double scale = 0;
        for (const double v : g.omega[k])
            scale = std::max(scale, std::fabs(v));
        for (std::size_t q = 0; q < out.size(); ++q)
            EXPECT_NEAR(out[q], g.omega[k][q], 1e-5 * scale) << q;
    }
}

// At the surface only the surface pressure and wind count; a missing
// height drops both Q terms; |f| below 1E-5 drops the geostrophic one; a
// missing wind reaches the points whose terms read it.
TEST(OmegaEstimate, WhatEachTermReads) {
    const Golden g = read_golden();
    const std::size_t np = g.in[0].size();
    OmegaInputs base = inputs_of(g);
    Grid a(np), b(np);
    base.surface = true;
    omega_estimate(base, a.data());
    OmegaInputs other = base;
    const Grid flat(np, 280.0f), calm(np, 0.0f);
    other.theta = flat.data();
    other.z = nullptr;
    other.uk = other.vk = calm.data();
    omega_estimate(other, b.data());
    EXPECT_EQ(a, b);

    base.surface = false;
    base.pressure = 850;
    OmegaInputs no_heights = base;
    no_heights.z = nullptr;
    Grid with_q(np), without_q(np), flat_height(np), equator(np);
    omega_estimate(base, with_q.data());
    omega_estimate(no_heights, without_q.data());
    EXPECT_NE(with_q, without_q);
    // Near the equator the geostrophic term is dropped, as a flat height
    // (no geostrophic wind) leaves it out, and the actual-wind term stays.
    OmegaInputs level = base;
    const Grid z(np, 1500.0f);
    level.z = z.data();
    omega_estimate(level, flat_height.data());
    OmegaInputs tropics = base;
    const Grid small_f(np, 5.0E-6f);
    tropics.fcor = small_f.data();
    omega_estimate(tropics, equator.data());
    EXPECT_EQ(equator, flat_height);
    EXPECT_NE(equator, without_q);
    EXPECT_TRUE(no_nan_or_inf(equator));

    Grid u = g.in[5];
    u[static_cast<std::size_t>(3 * Golden::nx + 4)] = GMISS; // (5, 4)
    OmegaInputs holed = base;
    holed.uk = u.data();
    omega_estimate(holed, b.data());
    for (int j = 1; j <= Golden::ny; ++j)
        for (int i = 1; i <= Golden::nx; ++i) {
            const bool reads = std::abs(i - 5) + std::abs(j - 4) <= 2;
            EXPECT_EQ(b[static_cast<std::size_t>((j - 1) * Golden::nx + i - 1)] == GMISS, reads)
                << i << "," << j;
        }
}

// The supply on a uniform grid: a divergent wind d = du/dx under a uniform
// potential temperature gives 100 d below the first level at or above
// 500 hPa and -100 d above it (everywhere without such a level).
class OmegaSupplyTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr int n = 6;
    static constexpr double kD = 50000.0, kDiv = 2.0E-5;
    void SetUp() override {
        grid(n, n);
        NAVBLK.GMESHL = 50.0f;
        store("DMAP", " SFC", static_cast<float>(kD));
        store("FFFF", " SFC", 1.0E-4f);
        store("PRES", " SFC", 1000.0f);
        store("UGRD", "  2M", 3.0f);
        store("VGRD", "  2M", -1.0f);
        column({" SFC", "1000", " 850", " 700", " 500", " 300"});
        SPCBLK.LVL = C4(" 850");
        SPCBLK.IFHR = 6;
    }
    ~OmegaSupplyTest() override { NAVBLK = {}; }
    void column(const std::vector<std::string>& codes) {
        level_list(codes);
        for (const std::string& lv : codes) {
            if (lv == " SFC") continue;
            store("UGRD", lv, [](int i, int) { return static_cast<float>(kDiv * i * kD); });
            store("VGRD", lv, 0.0f);
            store("THTA", lv, 300.0f);
            store("HGHT", lv, 1500.0f);
        }
    }
    Grid run(const std::string& level, OmegaStatus& status, int32_t mode = 1) {
        Grid g(2 * points(), -7.0f);
        runlog::clear_captured();
        GETOMEGAVVEL(g.data(), 2, n, n, C4(level), 6, mode, status);
        EXPECT_TRUE(std::all_of(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(points()),
                                [](float v) { return v == -7; }));
        EXPECT_EQ(SPCBLK.LVL, C4(" 850"));
        EXPECT_EQ(SPCBLK.IFHR, 6);
        return Grid(g.begin() + static_cast<std::ptrdiff_t>(points()), g.end());
    }
};

TEST_F(OmegaSupplyTest, DivergenceTermAndItsSign) {
    const struct {
        const char* level;
        std::vector<std::string> codes;
        double sign;
    } cases[] = {
        {" 700", {" SFC", "1000", " 850", " 700", " 500", " 300"}, 1},
        {" 300", {" SFC", "1000", " 850", " 700", " 500", " 300"}, -1},
        {" 700", {" SFC", "1000", " 850", " 700"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level + std::string(c.codes.size() == 4 ? " without 500" : ""));
        column(c.codes);
        for (const int32_t mode : {1, 2}) {
            OmegaStatus status = OmegaStatus::from_number(-1);
            const Grid g = run(c.level, status, mode);
            ASSERT_EQ(status, kNoFailure);
            for (const float v : g)
                ASSERT_NEAR(v, c.sign * 100 * kDiv, 1e-8);
        }
    }
}

// The surface wind comes from the first of " SFC", "  2M", " 10M", "B015"
// that has both components; the estimate at " SFC" uses it alone.
TEST_F(OmegaSupplyTest, SurfaceWindAndSurfaceLevel) {
    OmegaStatus status = OmegaStatus::from_number(-1);
    fetches_.clear();
    run(" SFC", status);
    ASSERT_EQ(status, kNoFailure);
    std::vector<std::string> winds;
    for (const std::string& f : fetches_)
        if (f.rfind("UGRD", 0) == 0 || f.rfind("VGRD", 0) == 0) winds.push_back(f);
    EXPECT_EQ(winds, (std::vector<std::string>{"UGRD@ SFC@6", "UGRD@  2M@6", "VGRD@  2M@6"}));
    remove("UGRD", "  2M");
    store("UGRD", "B015", 3.0f);
    store("VGRD", "B015", -1.0f);
    run(" SFC", status);
    EXPECT_EQ(status, kNoFailure);
}

// The refusals: status 1, a line in the log, the grid untouched.
TEST_F(OmegaSupplyTest, Refusals) {
    const struct {
        const char* label;
        const char* level;
        const char* removed;
        const char* at;
        const char* line;
    } cases[] = {
        {"tropopause", "TROP", "", "", "UNABLE TO CALCULATE OMEGA/VVEL ON REQUESTED LEVEL"},
        {"10 m", " 10M", "", "", "UNABLE TO CALCULATE OMEGA/VVEL ON REQUESTED LEVEL"},
        {"boundary layer", "B015", "", "", "UNABLE TO CALCULATE OMEGA/VVEL ON REQUESTED LEVEL"},
        {"a level not in the file", " 600", "", "", "ON REQUESTED LEVEL"},
        {"no surface pressure", " 850", "PRES", " SFC", "NO SURFACE PRESSURE FOUND"},
        {"no surface wind", " 850", "VGRD", "  2M", "NO SURFACE WINDS FOUND"},
        {"no wind at the level", " 850", "VGRD", " 850", "NO WINDS AT  850"},
        {"no theta at the level", " 850", "THTA", " 850", "NO POTENTIAL TEMPERATURE AT  850"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        if (*c.removed != '\0') remove(c.removed, c.at);
        OmegaStatus status = OmegaStatus::from_number(-1);
        const Grid g = run(c.level, status);
        EXPECT_EQ(status, kOmegaNotEstimated);
        EXPECT_EQ(g, Grid(points(), -7.0f));
        EXPECT_TRUE(runlog::captured_contains(c.line));
    }
    // Without heights the Q terms are left out, with a line.
    SetUp();
    remove("HGHT", " 850");
    OmegaStatus status = OmegaStatus::from_number(-1);
    run(" 850", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_TRUE(runlog::captured_contains("OMEGANIMB: NO HEIGHTS AT  850"));
}

// An exact 0 is no vertical motion: v falling to 0 at row 4 and calm
// above gives no divergence on rows 5 and 6, which keep 0 rather than the
// last value of row 4.
TEST_F(OmegaSupplyTest, ZeroStaysZero) {
    store("UGRD", " 700", 0.0f);
    store("VGRD", " 700",
          [](int, int j) { return static_cast<float>(j <= 4 ? kDiv * (4 - j) * kD : 0.0); });
    OmegaStatus status = OmegaStatus::from_number(-1);
    const Grid g = run(" 700", status);
    ASSERT_EQ(status, kNoFailure);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            const double expected = 100 * (j <= 3 ? -kDiv : j == 4 ? -kDiv / 2 : 0.0);
            ASSERT_NEAR(g[static_cast<std::size_t>((j - 1) * n + i - 1)], expected, 1e-8)
                << i << "," << j;
        }
}

} // namespace

// The potential-vorticity surface search and the fields on
// potential-vorticity surfaces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "column_fixture.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/isentropic.h"
#include "diagnostics/dynamic/pv_search.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

// One column of ten levels, 1000 to 100 hPa.
struct SearchCase {
    const char* label;
    std::vector<float> q;
    float psfc, target;
    float expected; // the height interpolated at the surface, or 9.9E31
};

float search(const std::vector<float>& p, const std::vector<float>& q,
             const std::array<const float*, 3>& f, float psfc, float target, int16_t kind) {
    const PvThresholds& t = pv_thresholds();
    float out = -1;
    P2PV(static_cast<int16_t>(p.size()), p.data(), q.data(), f, PvThresholds::kRows, t.value.data(),
         target, t.top.data(), t.fraction.data(), &psfc, kind, 1, 1, &out);
    return out;
}

struct PvSearchTest : nimbo::testing::NimboTest {
    const std::vector<float> p = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    const std::vector<float> z = {100, 1000, 2000, 3000, 4200, 5600, 7000, 9000, 11800, 16000};
    const std::vector<float> rising = {0.2f, 0.3f, 0.4f, 0.5f, 0.8f, 1.2f, 1.6f, 2.4f, 4, 8};
};

TEST_F(PvSearchTest, Table) {
    const PvThresholds& t = pv_thresholds();
    EXPECT_EQ(t.value[0], 0.5f);
    EXPECT_EQ(t.value[15], 2.0f); // row 16
    EXPECT_EQ(t.value[39], 4.4f);
    // The targets of PV05, PV15, PV20, PV44 (code / 10) and of P+05, P-05
    // (2 plus or less it) name their rows exactly.
    for (const float target :
         {5 / 10.0f, 15 / 10.0f, 20 / 10.0f, 44 / 10.0f, 2.0f + 5 / 10.0f, 2.0f - 5 / 10.0f})
        EXPECT_NE(std::find(t.value.begin(), t.value.end(), target), t.value.end()) << target;
}

// Every code of the table finds its surface, including those whose code / 10
// differs in the last bit from the row's tenth (PV09, P+01, P-13 ...).
TEST_F(PvSearchTest, EveryCodeFindsItsRow) {
    const std::vector<float> q = {0.1f, 0.2f, 0.3f, 0.45f, 1.0f, 1.8f, 2.6f, 3.4f, 4.2f, 5.0f};
    const std::array<const float*, 3> f = {z.data(), nullptr, nullptr};
    for (int code = 5; code <= 44; ++code) {
        const float pv = static_cast<float>(code) / 10.0f;
        EXPECT_NE(search(p, q, f, 1000, pv, 1), GMISS) << "PV" << code;
    }
    for (int code = 1; code <= 15; ++code) {
        const float d = static_cast<float>(code) / 10.0f;
        EXPECT_NE(search(p, q, f, 1000, 2.0f + d, 1), GMISS) << "P+" << code;
        EXPECT_NE(search(p, q, f, 1000, 2.0f - d, 1), GMISS) << "P-" << code;
    }
}

TEST_F(PvSearchTest, CrossingAndItsBounds) {
    const SearchCase cases[] = {
        // 2 PVU halfway between 400 and 300 hPa.
        {"rising column", rising, 1000, 2.0f, 8000},
        {"no row of 4.5", rising, 1000, 4.5f, GMISS},
        // The lower bound is 0.8 of the surface pressure.
        {"surface below the bound", rising, 500, 2.0f, GMISS},
        {"surface missing", rising, GMISS, 2.0f, GMISS},
        // Above 50 hPa: the column ends at 100 hPa, 2 PVU only above it.
        {"above the top",
         {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.5f},
         1000,
         2.0f,
         GMISS},
        // A shallow layer above 2 PVU at 700 hPa blocks the crossing aloft;
        // with the bound below 800 hPa the crossing into it is found.
        {"excursion below the bound",
         {0.5f, 0.6f, 0.7f, 2.5f, 1.0f, 1.5f, 1.8f, 2.5f, 4, 8},
         1000,
         2.0f,
         GMISS},
        {"excursion within the bound",
         {0.5f, 0.6f, 0.7f, 2.5f, 1.0f, 1.5f, 1.8f, 2.5f, 4, 8},
         1100,
         2.0f,
         2000 + 1000 * (1.3f / 1.8f)},
        {"missing potential vorticity at the crossing",
         {0.2f, 0.3f, 0.4f, 0.5f, 0.8f, 1.2f, GMISS, 2.4f, 4, 8},
         1000,
         2.0f,
         GMISS},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.label);
        const float out = search(p, c.q, {z.data(), nullptr, nullptr}, c.psfc, c.target, 1);
        if (c.expected == GMISS) {
            EXPECT_EQ(out, GMISS);
        } else {
            EXPECT_NEAR(out, c.expected, 1E-2);
        }
    }
}

TEST_F(PvSearchTest, PressureAndShear) {
    // Layer 400-300 hPa, w = 0.5: 240 K to 230 K, heights 7000 to 9000 m.
    std::vector<float> t(10, 250.0f), u(10, 0.0f), v(10, 0.0f);
    t[6] = 240;
    t[7] = 230;
    u[6] = 30, v[6] = 40, u[7] = 60, v[7] = 80;
    EXPECT_NEAR(search(p, rising, {p.data(), z.data(), t.data()}, 1000, 2.0f, 2), 346.4474f, 1E-3);
    EXPECT_NEAR(search(p, rising, {z.data(), u.data(), v.data()}, 1000, 2.0f, 3), 0.025f, 1E-6);
    // A layer without depth has no shear.
    std::vector<float> flat = z;
    flat[7] = flat[6];
    EXPECT_EQ(search(p, rising, {flat.data(), u.data(), v.data()}, 1000, 2.0f, 3), GMISS);
}

// A resting dry isothermal column, 250 K, 1000 to 100 hPa every 50, f =
// 1E-4, heights from 1013.25 hPa.
class PvSurfaceTest : public nimbo::testing::ColumnTest {
  protected:
    static constexpr double kT = 250, kG = 9.80616, kR = 287.05, kKappa = 0.2857356;

    void SetUp() override {
        grid(4, 3);
        SPCBLK.LVL = C4(" 500");
        SPCBLK.IFHR = 0;
        std::vector<std::string> codes;
        for (int p = 1000; p >= 100; p -= 50) {
            std::string code = std::to_string(p);
            code.insert(0, 4 - code.size(), ' ');
            codes.push_back(code);
            store("TEMP", code, static_cast<float>(kT));
            store("HGHT", code, static_cast<float>(kR * kT / kG * std::log(1013.25 / p)));
            store("UGRD", code, 0.0f);
            store("VGRD", code, 0.0f);
        }
        level_list(codes);
        store("PRES", " SFC", 1000.0f);
        store("DMAP", " SFC", 50000.0f);
        store("FFFF", " SFC", 1.0E-4f);
    }
    // The potential vorticity (PVU) of the column at p (hPa).
    static double pv(double p) {
        return kG * 1.0E-4 * kKappa * kT * std::pow(1000.0 / p, kKappa) / (100.0 * p) * 1.0E6;
    }
    // The pressure where it equals `target`.
    static double surface(double target) {
        double lo = 50, hi = 1000;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            (pv(mid) > target ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
    static double height(double p) { return kR * kT / kG * std::log(1013.25 / p); }

    IsentropicStatus makepv(const char* name, const char* level, int16_t kind, int16_t quantity,
                            Grid& out) {
        out.assign(points(), -7.0f);
        IsentropicStatus err;
        MAKEPV(C10(name), out.data(), 1, C4(level), kind, quantity, SPCBLK.IFHR, nx_, ny_, err);
        EXPECT_TRUE(no_nan_or_inf(out));
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        return err;
    }
};

TEST_F(PvSurfaceTest, IsothermalColumn) {
    Grid g;
    ASSERT_EQ(makepv("PVU", " 500", 0, 3, g), kNoFailure);
    for (const float x : g)
        EXPECT_NEAR(x, 1.708, 0.01 * 1.708);
    ASSERT_EQ(makepv("SPENT", " 500", 0, 1, g), kNoFailure);
    EXPECT_NEAR(g[0], 1004.6 * std::log(kT * std::pow(2.0, kKappa) / 200.0), 0.01);

    EXPECT_NEAR(surface(2.0), 442.2, 0.1);
    ASSERT_EQ(makepv("PRES", "PV20", 1, -1, g), kNoFailure);
    for (const float x : g)
        EXPECT_NEAR(x, 442.7, 1.0);
    ASSERT_EQ(makepv("HGHT", "PV20", 1, -1, g), kNoFailure);
    for (const float x : g)
        EXPECT_NEAR(x, 6068, 15);
    ASSERT_EQ(makepv("TEMP", "PV20", 1, -1, g), kNoFailure);
    EXPECT_NEAR(g[0], kT, 1E-3);

    // The targets of the codes: 1.5, 2.5 and 1.5.
    Grid pv15, plus, minus;
    ASSERT_EQ(makepv("HGHT", "PV15", 1, -1, pv15), kNoFailure);
    ASSERT_EQ(makepv("HGHT", "P+05", 2, -1, plus), kNoFailure);
    ASSERT_EQ(makepv("HGHT", "P-05", 2, -1, minus), kNoFailure);
    // (linear in potential vorticity between levels 50 hPa apart)
    EXPECT_NEAR(pv15[0], height(surface(1.5)), 25);
    EXPECT_NEAR(plus[0], height(surface(2.5)), 25);
    EXPECT_EQ(minus, pv15);
    // Outside the table: no surface.
    for (const char* code : {"PV50", "PV03"}) {
        ASSERT_EQ(makepv("HGHT", code, 1, -1, g), kNoFailure);
        EXPECT_EQ(g[0], GMISS) << code;
    }
}

TEST_F(PvSurfaceTest, Refusals) {
    Grid g;
    struct Case {
        const char* name;
        const char* level;
        int16_t kind, quantity;
    };
    for (const Case& c : {Case{"ABSV", "PV20", 1, 0}, Case{"PVU", "PV20", 0, 3},
                          Case{"PVU", " 525", 0, 3}, Case{"HGHT", "PVXX", 1, -1}}) {
        SCOPED_TRACE(std::string(c.name) + " " + c.level);
        EXPECT_EQ(makepv(c.name, c.level, c.kind, c.quantity, g), kNoIsentropicData);
        EXPECT_EQ(g[0], -7.0f);
    }
    remove("DMAP", " SFC");
    EXPECT_EQ(makepv("PVU", " 500", 0, 3, g), kNoIsentropicData);
    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    EXPECT_EQ(makepv("PVU", " 500", 0, 3, g), kNoIsentropicData);
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
}

// Humidity makes the air lighter: the virtual temperature of a level with
// relative humidity, the temperature itself where there is none.
TEST_F(PvSurfaceTest, VirtualTemperature) {
    Grid dry, moist;
    ASSERT_EQ(makepv("SPENT", " 850", 0, 1, dry), kNoFailure);
    store("RELH", " 850", 80.0f);
    store("TEMP", " 850", 290.0f);
    ASSERT_EQ(makepv("SPENT", " 850", 0, 1, moist), kNoFailure);
    // T = 290 K, RH 80 %: the dew point of the exponential vapour pressure.
    const double es = std::exp(26.66082 - 0.009137902 * 290 - 6106.396 / 290);
    const double w = 0.622 * 0.8 * es / (850 - 0.8 * es);
    const double tv = 290 * (1 + 0.61 * w);
    EXPECT_NEAR(moist[0], 1004.6 * std::log(tv / 200) - 287.05 * std::log(0.85), 0.1);
    EXPECT_NEAR(dry[0], 1004.6 * std::log(250.0 / 200) - 287.05 * std::log(0.85), 0.01);
}

} // namespace

// The shear and storm-motion grids on written data files whose columns are
// all one profile: layer means and differences over pressure, height and
// isentropic layers, the storm motions and helicity of a straight-line
// hodograph, the layer set by words and presets, the refusals, a real
// sounding, and the bulk Richardson number with its shear term.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/shear.h"
#include "diagnostics/convective/shear_profile.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/column_profile.h"
#include "support/atmosphere.h"
#include "support/datafiles.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

constexpr int32_t kNx = atm::kNx, kNy = atm::kNy, kPoints = atm::kPoints;
constexpr float kLambda = 0.005f; // 1/s: u = kLambda z on the straight hodograph

struct Level {
    float p, z, u, v;
};

std::string level_code(float p) {
    char s[8];
    std::snprintf(s, sizeof s, "%4d", static_cast<int>(p));
    return s;
}

// Levels every 50 hPa from `bottom` up to `top`, with the heights and winds
// of `fill`(p).
template <class Fill> std::vector<Level> levels(int bottom, int top, Fill fill) {
    std::vector<Level> out;
    for (int p = bottom; p >= top; p -= 50)
        out.push_back(fill(static_cast<float>(p)));
    return out;
}

// Fixture A: u linear in pressure, v = 0, 850 to 500 hPa at the heights of
// the test atmosphere (all within 0-6000 m).
float u_a(float p) {
    return 10.0f + 0.1f * (850.0f - p);
}
std::vector<Level> fixture_a() {
    return levels(850, 500, [](float p) { return Level{p, atm::hght(p), u_a(p), 0.0f}; });
}
// Fixture B: 1000, 950, ... 50 hPa at 0, 500, ... 9500 m, u = kLambda z and
// v = mu z.
std::vector<Level> fixture_b(float mu = 0.0f) {
    return levels(1000, 50, [mu](float p) {
        const float z = 10.0f * (1000.0f - p);
        return Level{p, z, kLambda * z, mu * z};
    });
}

class ShearTest : public nimbo::testing::NimboTest {
  protected:
    ShearTest() { SPCBLK.LVL = C4(" 500"); }

    // A file whose every column is the profile (temperatures of the test
    // atmosphere), the ground at `ground` m, and the extra fields.
    void open(const std::vector<Level>& prof, float ground = 0.0f,
              const std::vector<pgdwriter::Field>& extra = {}) {
        pgdwriter::FileSpec spec;
        spec.kgds = atm::grid();
        const auto put = [&](const char* param, const std::string& level, float v) {
            spec.fields.push_back(atm::field(param, level, std::vector<float>(kPoints, v)));
        };
        put("HGHT", " SFC", ground);
        for (const Level& l : prof) {
            const std::string code = level_code(l.p);
            put("HGHT", code, l.z);
            put("TEMP", code, atm::temp(l.p, 0));
            put("DWPT", code, atm::dwpt(l.p, 0));
            put("UGRD", code, l.u);
            put("VGRD", code, l.v);
        }
        for (const auto& f : extra)
            spec.fields.push_back(f);
        const auto f = nimbo::testing::write_and_open(
            folder_.path(), "SHR" + std::to_string(++files_) + ".PGD", spec);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = 0;
    }

    // GETSHEAR's two planes for the word over the request layer; the status
    // in `status`, the request words checked unchanged.
    std::vector<float> shear(const char* word, const char* btm = " 850", const char* top = " 500") {
        SPCBLK.LVL1 = C4(btm), SPCBLK.LVL2 = C4(top);
        std::vector<float> g(2 * kPoints, -7.0f);
        status = -1;
        GETSHEAR(C10(word), g.data(), 1, C4(btm), C4(top), kNx, kNy, status);
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_EQ(SPCBLK.LVL1, C4(btm));
        EXPECT_EQ(WRKNAM.result_status, 1);
        return g;
    }
    // The value of the word at every point (checked alike) and, for a pair,
    // of the second plane in `second`.
    float value(const char* word, const char* btm = " 850", const char* top = " 500",
                float* second = nullptr) {
        const auto g = shear(word, btm, top);
        EXPECT_EQ(status, 0) << word;
        for (int q = 1; q < kPoints; ++q)
            EXPECT_EQ(g[q], g[0]) << word << " " << q;
        if (second) *second = g[kPoints];
        return g[0];
    }

    int32_t status = 0;
    int files_ = 0;
};

} // namespace

TEST_F(ShearTest, MeansAndDifferencesOverAPressureLayer) {
    open(fixture_a());
    const float mean = 0.5f * (u_a(850) + u_a(500)), diff = u_a(500) - u_a(850);
    EXPECT_NEAR(value("UAVG"), mean, 1E-4f);
    EXPECT_EQ(SHRBLK.bottom, 850);
    EXPECT_EQ(SHRBLK.top, 500);
    EXPECT_EQ(SHRBLK.mode, 0);
    float v = -1;
    EXPECT_NEAR(value("WAVG", " 850", " 500", &v), mean, 1E-4f);
    EXPECT_NEAR(v, 0.0f, 1E-6f);
    EXPECT_NEAR(value("USHR"), diff, 1E-4f);
    EXPECT_NEAR(value("TSHR", " 850", " 500", &v), diff, 1E-4f);
    EXPECT_NEAR(v, 0.0f, 1E-6f);
    // Bulk shear takes 0-6000 m, which holds 850 to 500 hPa here.
    EXPECT_NEAR(value("BLKS"), std::fabs(diff), 1E-4f);
    EXPECT_EQ(SHRBLK.top, 6000);
    // The profile starts at the bottom level exactly: from 800 the mean is
    // another one, and 875 hPa is no level.
    EXPECT_NEAR(value("UAVG", " 800"), 0.5f * (u_a(800) + u_a(500)), 1E-4f);
    EXPECT_EQ(value("UAVG", " 875"), GMISS);
    EXPECT_NEAR(value("BLKS", " 875"), std::fabs(diff), 1E-4f) << "a height layer";
}

TEST_F(ShearTest, StormMotionOfAStraightHodograph) {
    open(fixture_b());
    // The mean of 500..6000 m is u(3250 m); the shear is along u, so the
    // movers are 7.5 m/s to either side of it.
    const float mean = 3250 * kLambda;
    const float speed = std::hypot(mean, 7.5f) / 0.5148f;
    const float right_dir = 270.0f + std::atan2(7.5f, mean) * 57.29578f;
    struct Case {
        const char* word;
        float first, second;
    };
    const Case cases[] = {
        {"RMSU", mean, 0},      {"RMSV", -7.5f, 0},
        {"LMSU", mean, 0},      {"LMSV", 7.5f, 0},
        {"RMSS", mean, -7.5f},  {"LMSS", mean, 7.5f},
        {"RMSP", speed, 0},     {"LMSP", speed, 0},
        {"RMDR", right_dir, 0}, {"LMDR", 540.0f - right_dir, 0},
        {"SRWR", 0, 7.5f},      {"SRWL", 0, -7.5f},
    };
    for (const Case& c : cases) {
        float second = 0;
        EXPECT_NEAR(value(c.word, " 850", " 500", &second), c.first, 2E-3f) << c.word;
        if (std::string(c.word).ends_with("S") || c.word[0] == 'S')
            EXPECT_NEAR(second, c.second, 2E-3f) << c.word;
    }
    // The sums over the request's 0-6 km (nhel 6): 7.5 lambda (1000 nhel - 500).
    EXPECT_NEAR(value("SHER", "H000", "H600"), 206.25f, 0.01f);
    EXPECT_NEAR(value("SHEL", "H000", "H600"), -206.25f, 0.01f);
    EXPECT_NEAR(value("SHOR", "H000", "H600"), 206.25f, 0.01f);
    EXPECT_NEAR(value("SHOL", "H000", "H600"), 0.0f, 0.01f);
    // 2.5 m/s a pair up to the first level 6000 m above the ground.
    EXPECT_NEAR(value("TCSH", "H000", "H600"), 30.0f, 1E-3f);
    // A preset 0-3 km layer later in the command: nhel 3.
    SHRBLK = {1, 0, 3000};
    EXPECT_NEAR(value("SHER", "H000", "H600"), 93.75f, 0.01f);
}

TEST_F(ShearTest, DirectionsTurnByTheMapAngle) {
    std::vector<float> turn(kPoints, 10.0f);
    open(fixture_b(), 0.0f, {atm::field("EDIR", " SFC", turn)});
    const float right_dir = 270.0f + std::atan2(7.5f, 3250 * kLambda) * 57.29578f;
    EXPECT_NEAR(value("RMDR"), right_dir + 10.0f, 2E-3f);
}

TEST_F(ShearTest, LayerChoice) {
    const float mu = 0.002f;
    open(fixture_b(mu));
    // A shear-vector word sets 3000-6000 m for the rest of the command.
    EXPECT_NEAR(value("SHRVCT36V"), 3000 * mu, 1E-4f);
    EXPECT_EQ(SHRBLK.mode, 3);
    EXPECT_NEAR(value("BLKS"), std::hypot(3000 * kLambda, 3000 * mu), 1E-4f);
    EXPECT_NEAR(value("UAVG"), 4500 * kLambda, 1E-4f) << "the preset layer, not the request's";
    float v = 0;
    EXPECT_NEAR(value("SHRVCT03", " 850", " 500", &v), 3000 * kLambda, 1E-4f);
    EXPECT_NEAR(v, 3000 * mu, 1E-4f);
    // 6000 to 12000 m, of which the file has 6000 to 9500.
    EXPECT_NEAR(value("SHRVCT612U"), 3500 * kLambda, 1E-4f);
    // Height words are tens of metres.
    SHRBLK = {};
    EXPECT_NEAR(value("UAVG", "H100", "H300"), 2000 * kLambda, 1E-4f);
    EXPECT_EQ(SHRBLK.bottom, 1000);
    EXPECT_EQ(SHRBLK.top, 3000);
}

TEST_F(ShearTest, IsentropicLayer) {
    // u linear in pressure over the standard atmosphere's temperatures.
    open(levels(1000, 100, [](float p) { return Level{p, atm::hght(p), u_a(p), 0.0f}; }));
    // The pressure of a potential temperature in the test atmosphere.
    const auto pressure_of = [](float theta) {
        float lo = 100, hi = 1000;
        for (int k = 0; k < 60; ++k) {
            const float p = 0.5f * (lo + hi);
            (atm::temp(p, 0) * std::pow(1000.0f / p, 0.2857143f) > theta ? lo : hi) = p;
        }
        return 0.5f * (lo + hi);
    };
    const float want = 0.5f * (u_a(pressure_of(300)) + u_a(pressure_of(340)));
    // I303 starts at 300 K; I307 would start at 305 K.
    EXPECT_NEAR(value("UAVG", "I303", "I340"), want, 0.2f);
    EXPECT_EQ(SHRBLK.bottom, 300);
    EXPECT_EQ(SHRBLK.top, 340);
    value("UAVG", "I307", "I340");
    EXPECT_EQ(SHRBLK.bottom, 305);

    // Storm-relative words are refused there, once, with a message box.
    runlog::clear_captured();
    const auto g = shear("SHER", "I300", "I350");
    EXPECT_EQ(status, 3);
    EXPECT_EQ(g[0], -7.0f);
    int boxes = 0;
    for (const auto& l : runlog::captured())
        boxes += l.find("PARAMETER ON ISENTROPIC LEVELS") != std::string::npos ? 1 : 0;
    EXPECT_EQ(boxes, 1);
}

TEST_F(ShearTest, Refusals) {
    open(fixture_b());
    struct Case {
        const char *word, *btm, *top, *text;
    };
    const Case cases[] = {
        {"SMV3075", " 850", " 500", "NOT AVAILABLE"},
        {"SMV1585U", " 850", " 500", "NOT AVAILABLE"},
        {"UAVG", "ABCD", " 500", "BAD LAYER"},
        {"USHR", "H0X0", "H600", "BAD LAYER"},
    };
    for (const Case& c : cases) {
        runlog::clear_captured();
        const auto g = shear(c.word, c.btm, c.top);
        EXPECT_EQ(status, 3) << c.word;
        EXPECT_EQ(g[0], -7.0f) << c.word;
        EXPECT_EQ(g[kPoints], -7.0f) << c.word;
        EXPECT_TRUE(
            runlog::captured_contains(std::string("UNABLE TO CALCULATE PARAMETER - ") + c.text))
            << c.word;
    }
    // Too few levels for the collector.
    open(levels(850, 700, [](float p) { return Level{p, atm::hght(p), 1, 1}; }));
    runlog::clear_captured();
    const auto g = shear("UAVG");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(g[0], -7.0f);
    EXPECT_TRUE(runlog::captured_contains("UNABLE TO CALCULATE PARAMETER - NOT ENOUGH LEVELS"));
}

// Profiles of hand-made columns: what a point leaves out and when it gives
// no value.
TEST(ShearProfile, MissingLevelsAndDegenerateProfiles) {
    const std::size_t points = 1;
    const auto column = [](const std::vector<Level>& ls) {
        std::vector<float> c(ls.size() * kColumnSlots, GMISS);
        for (std::size_t k = 0; k < ls.size(); ++k) {
            c[k * kColumnSlots + kColPres - 1] = ls[k].p;
            c[k * kColumnSlots + kColHght - 1] = ls[k].z;
            c[k * kColumnSlots + kColUgrd - 1] = ls[k].u;
            c[k * kColumnSlots + kColVgrd - 1] = ls[k].v;
        }
        return c;
    };
    const ShearLayer height{ShearLayerKind::kHeight, 0, 6000};
    WindProfile prof;

    // A level with a missing wind is left out.
    auto b = fixture_b();
    b[3].u = GMISS;
    select_profile(column(b), static_cast<int32_t>(b.size()), points, 0, height, prof);
    ASSERT_EQ(prof.size(), 12u);
    EXPECT_EQ(prof.z[3], 2000.0f);

    // Two table heights (a wind exactly at one counts once): means, but no
    // storm motion; a third height gives one.
    const std::vector<Level> two = {{1000, 500, 0, 0}, {900, 1000, 5, 0}, {850, 1400, 6, 0}};
    select_profile(column(two), 3, points, 0, height, prof);
    float u = 0, v = 0;
    EXPECT_TRUE(layer_mean_wind(prof, prof.size(), u, v));
    EXPECT_FLOAT_EQ(u, (2.5f * 100 + 5.5f * 50) / 150);
    EXPECT_FALSE(storm_motion(prof, 0, 6000, 6).valid);
    const std::vector<Level> three = {{1000, 500, 0, 0}, {900, 1000, 5, 0}, {800, 1500, 6, 0}};
    select_profile(column(three), 3, points, 0, height, prof);
    EXPECT_TRUE(storm_motion(prof, 0, 6000, 6).valid);

    // One level, no pressure depth, no shear: no value.
    select_profile(column({{1000, 0, 1, 1}}), 1, points, 0, height, prof);
    EXPECT_FALSE(layer_mean_wind(prof, prof.size(), u, v));
    EXPECT_EQ(cumulative_shear(prof, 0, 6000), GMISS);
    const std::vector<Level> flat = {{900, 0, 1, 1}, {900, 500, 2, 1}};
    select_profile(column(flat), 2, points, 0, height, prof);
    EXPECT_FALSE(layer_mean_wind(prof, prof.size(), u, v));
    const auto calm = levels(1000, 500, [](float p) { return Level{p, 10 * (1000 - p), 4, 4}; });
    select_profile(column(calm), static_cast<int32_t>(calm.size()), points, 0, height, prof);
    EXPECT_FALSE(storm_motion(prof, 0, 6000, 6).valid);
}

TEST_F(ShearTest, RealSoundingMeanWindAndBulkShear) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const SndProf s = nimbo::testing::test_profile("metpy/may22_sounding.table.txt");
    ASSERT_GT(s.n, 20);
    const auto w = nimbo::testing::wind_profile(s);
    // Whole-hPa levels with a height and a wind, the ground at 0 m.
    std::vector<Level> prof;
    int last = 100000;
    for (int32_t k = 0; k < w.n; ++k) {
        const int whole = static_cast<int>(w.p[k]);
        if (whole >= last || w.u[k] == -9999.0f || w.z[k] == -9999.0f) continue;
        last = whole;
        prof.push_back({static_cast<float>(whole), w.z[k] - w.z[0], w.u[k], w.v[k]});
    }
    open(prof);
    float v = 0;
    const float u = value("WAVG", "H000", "H600", &v);
    EXPECT_NEAR(u, 6.02f, 1.0f);
    EXPECT_NEAR(v, 7.97f, 1.0f);
    EXPECT_NEAR(value("BLKS"), 17.07f, 2.0f);
}

TEST_F(ShearTest, RichardsonShearTerm) {
    open(fixture_b());
    // Half the squared difference of the layer's mean and the lowest 500 m's.
    const auto term = [](float layer, float low) { return 0.5f * (layer - low) * (layer - low); };
    SHRBLK = {1, 0, 6000};
    EXPECT_NEAR(value("BRSH"), term(3000 * kLambda, 250 * kLambda), 1E-3f);
    // DBRSH: up to the last level at or below 9000 m.
    SHRBLK = {1, 0, 9000};
    EXPECT_NEAR(value("DBRSH"), term(4500 * kLambda, 250 * kLambda), 1E-3f);
    // The lowest level already 500 m up: the first pair is the low layer.
    SHRBLK = {1, 1000, 6000};
    EXPECT_NEAR(value("BRSH"), term(3500 * kLambda, 1250 * kLambda), 1E-3f);
}

TEST(BulkRichardson, QuotientAndLimits) {
    struct Case {
        float cape, shear, want;
    };
    const Case cases[] = {
        {1000, 10, 100},  {1000, 4, 200.1f},  {-1, 10, 0},          {0, 0, 0},
        {500, 0, 200.1f}, {GMISS, 10, GMISS}, {1000, GMISS, GMISS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bulk_richardson(c.cape, c.shear), c.want) << c.cape << " / " << c.shear;
}

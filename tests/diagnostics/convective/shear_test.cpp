// The shear and storm-motion grids on written data files whose columns are
// all one profile: layer means and differences over pressure, height and
// isentropic layers, the storm motions and helicity of a straight-line
// hodograph, the layer set by words and presets, the refusals, a real
// sounding, and the bulk Richardson number with its shear term.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/kgds_words.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/shear.h"
#include "diagnostics/convective/shear_profile.h"
#include "diagnostics/dynamic/ingredients.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/column_profile.h"
#include "sounding/library/wind.h"
#include "sounding/params/access.h"
#include "sounding/params/storm.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"
#include "sounding/statuses.h"
#include "support/atmosphere.h"
#include "support/datafiles.h"
#include "support/fixtures.h"

namespace shear_test {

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
        SPCBLK.LVL = C4(" 500"); // the opener moves a level the file lacks to its nearest
    }

    // GETSHEAR's two planes for the word over the request layer; the status
    // in `status`, the request words checked unchanged.
    std::vector<float> shear(const char* word, const char* btm = " 850", const char* top = " 500") {
        SPCBLK.LVL1 = C4(btm), SPCBLK.LVL2 = C4(top);
        std::vector<float> g(2 * kPoints, -7.0f);
        status = DiagnosticStatus::from_number(-1);
        GETSHEAR(C10(word), g.data(), 1, C4(btm), C4(top), kNx, kNy, status);
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_EQ(SPCBLK.LVL1, C4(btm));
        EXPECT_EQ(WRKNAM.result_word, 1);
        return g;
    }
    // The value of the word at every point (checked alike) and, for a pair,
    // of the second plane in `second`.
    float value(const char* word, const char* btm = " 850", const char* top = " 500",
                float* second = nullptr) {
        const auto g = shear(word, btm, top);
        EXPECT_EQ(status, kNoFailure) << word;
        for (int q = 1; q < kPoints; ++q)
            EXPECT_EQ(g[q], g[0]) << word << " " << q;
        if (second) *second = g[kPoints];
        return g[0];
    }

    DiagnosticStatus status;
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
    EXPECT_NEAR(v, 0.0f, 1E-4f);
    EXPECT_NEAR(value("USHR"), diff, 1E-4f);
    EXPECT_NEAR(value("TSHR", " 850", " 500", &v), diff, 1E-4f);
    EXPECT_NEAR(v, 0.0f, 1E-4f);
    // Bulk shear takes 0-6000 m above the column's lowest level, which the
    // column does not reach: no value.
    EXPECT_EQ(value("BLKS"), GMISS);
    EXPECT_EQ(SHRBLK.top, 6000);
    // The profile starts at the bottom level exactly: from 800 the mean is
    // another one, and 875 hPa is no level.
    EXPECT_NEAR(value("UAVG", " 800"), 0.5f * (u_a(800) + u_a(500)), 1E-4f);
    EXPECT_EQ(value("UAVG", " 875"), GMISS);
}

TEST_F(ShearTest, StormMotionOfAStraightHodograph) {
    open(fixture_b());
    // The plain mean of 0-6000 m is u(3000 m) (to the interpolation in
    // ln p between the levels); the shear is along u, so the movers are
    // 7.5 m/s to either side of it.
    const float mean = 3000 * kLambda;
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
        EXPECT_NEAR(value(c.word, " 850", " 500", &second), c.first, 0.1f) << c.word;
        if (std::string(c.word).ends_with("S") || c.word[0] == 'S') {
            EXPECT_NEAR(second, c.second, 0.02f) << c.word;
        }
    }
    // Helicity of the request's 0-6 km: the storm-relative v is 7.5 m/s
    // throughout, so the sum is 7.5 (u(6 km) - u(0)).
    EXPECT_NEAR(value("SHER", "H000", "H600"), 225.0f, 0.05f);
    EXPECT_NEAR(value("SHEL", "H000", "H600"), -225.0f, 0.05f);
    EXPECT_NEAR(value("SHOR", "H000", "H600"), 225.0f, 0.05f);
    EXPECT_NEAR(value("SHOL", "H000", "H600"), 0.0f, 0.05f);
    // 2.5 m/s a pair up to the first level 6000 m above the ground.
    EXPECT_NEAR(value("TCSH", "H000", "H600"), 30.0f, 1E-3f);
    // A preset 0-3 km layer later in the command: 0-3 km, the motion
    // unchanged.
    SHRBLK = {1, 0, 3000};
    EXPECT_NEAR(value("SHER", "H000", "H600"), 112.5f, 0.05f);
    EXPECT_NEAR(value("RMSU"), mean, 0.1f);
    // No height layer named: the request's pressure layer gives no depth in
    // metres, so the helicity takes 0-3 km; a height layer under 1 km has no
    // whole kilometre and is refused with its reason.
    SHRBLK = {};
    EXPECT_NEAR(value("SHER"), 112.5f, 0.05f);
    runlog::clear_captured();
    const auto g = shear("SHOR", "H000", "H050");
    EXPECT_EQ(status, kShearRefused);
    EXPECT_EQ(g[0], -7.0f);
    EXPECT_TRUE(runlog::captured_contains("LAYER IS EMPTY"));
}

TEST_F(ShearTest, DirectionsTurnByTheMapAngle) {
    std::vector<float> turn(kPoints, 10.0f);
    open(fixture_b(), 0.0f, {atm::field("EDIR", " SFC", turn)});
    const float right_dir = 270.0f + std::atan2(7.5f, 3000 * kLambda) * 57.29578f;
    EXPECT_NEAR(value("RMDR"), right_dir + 10.0f, 0.2f);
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
    // 6000 to 12000 m, of which the file has 6000 to 9500: no wind at the
    // top, no value.
    EXPECT_EQ(value("SHRVCT612U"), GMISS);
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
    EXPECT_EQ(status, kShearRefused);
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
        EXPECT_EQ(status, kShearRefused) << c.word;
        EXPECT_EQ(g[0], -7.0f) << c.word;
        EXPECT_EQ(g[kPoints], -7.0f) << c.word;
        EXPECT_TRUE(
            runlog::captured_contains(std::string("UNABLE TO CALCULATE PARAMETER - ") + c.text))
            << c.word;
    }
    // Too few levels for the collector (the surface and three).
    open(levels(850, 750, [](float p) { return Level{p, atm::hght(p), 1, 1}; }));
    runlog::clear_captured();
    const auto g = shear("UAVG");
    EXPECT_EQ(handed_on<ColumnStatus>(status), kColumnTooFewLevels);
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
    WindProfile all, prof;
    const auto select = [&](const std::vector<Level>& ls, float ground = 0) {
        column_winds(column(ls), static_cast<int32_t>(ls.size()), points, 0, all);
        select_profile(all, ground, height, prof);
    };

    // A level with a missing wind is left out.
    auto b = fixture_b();
    b[3].u = GMISS;
    select(b);
    ASSERT_EQ(prof.size(), 12u);
    EXPECT_EQ(prof.z[3], 2000.0f);
    // Heights count from the ground: 2000 m up, the layer ends at 8000 m.
    select(b, 2000);
    ASSERT_EQ(prof.size(), 13u);
    EXPECT_EQ(prof.z[0], 2000.0f);
    EXPECT_EQ(prof.z[12], 8000.0f);

    // One level, no pressure depth: no value.
    float u = 0, v = 0;
    select({{1000, 0, 1, 1}});
    EXPECT_FALSE(layer_mean_wind(prof, prof.size(), u, v));
    EXPECT_EQ(cumulative_shear(prof, 0, 6000), GMISS);
    select({{900, 0, 1, 1}, {900, 500, 2, 1}});
    EXPECT_FALSE(layer_mean_wind(prof, prof.size(), u, v));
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

namespace {

// A NAM-like file on a Lambert grid: pressure levels every 50 hPa from
// 1000 to 200 hPa over terrain rising eastward (0 to 1500 m), a surface
// level with its pressure, temperature and dew point and the 10 m wind,
// and a veering hodograph above the ground. The levels under the ground
// hold what a model extrapolates there; their winds (80 m/s from the
// north-east) would show in any sum they entered.
struct NamLike {
    static constexpr int kNx = 7, kNy = 3;
    static float ground(int i) { return 250.0f * static_cast<float>(i - 1); }
    static float pressure_of(float z) { return 1013.25f * std::pow(1 - z / 44330.8f, 5.2549f); }
    // The wind above the ground at height z (m above sea level).
    static std::array<float, 2> wind(float z) {
        const float speed = 5 + 4 * z / 1000, to = (30 + 15 * z / 1000) / 57.29578f;
        return {speed * std::sin(to), speed * std::cos(to)};
    }
    static constexpr std::array<float, 2> kTenMetre{3, 4};
    static constexpr std::array<float, 2> kUnderground{-56.6f, -56.6f};
    // Dew points far below the temperatures: no parcel rises freely, so the
    // library takes its supercell motion from the lowest 6 km too.
    static constexpr float kDry = 40;

    static pgdwriter::FileSpec spec() {
        pgdwriter::FileSpec s;
        s.kgds = nimbo::testing::lambert_test_grid();
        s.kgds[kgds::kNx] = kNx, s.kgds[kgds::kNy] = kNy;
        const auto put = [&](const char* param, const std::string& level, auto f) {
            s.fields.push_back(pgdwriter::formula_field(
                param, level, 0, [f](const pgdwriter::Point& p) { return f(p.i); }));
        };
        put("PRES", " SFC", [](int i) { return 100 * pressure_of(ground(i)); });
        put("HGHT", " SFC", [](int i) { return ground(i); });
        put("TEMP", " SFC", [](int i) { return atm::temp(pressure_of(ground(i)), 0); });
        put("DWPT", " SFC", [](int i) { return atm::temp(pressure_of(ground(i)), 0) - kDry; });
        put("UGRD", " 10M", [](int) { return kTenMetre[0]; });
        put("VGRD", " 10M", [](int) { return kTenMetre[1]; });
        for (int p = 1000; p >= 200; p -= 50) {
            const float pf = static_cast<float>(p);
            const std::string code = level_code(pf);
            const auto below = [pf](int i) { return pf > pressure_of(ground(i)); };
            put("HGHT", code, [pf](int) { return atm::hght(pf); });
            put("TEMP", code, [pf](int) { return atm::temp(pf, 0); });
            put("DWPT", code, [pf](int) { return atm::temp(pf, 0) - kDry; });
            put("UGRD", code,
                [=](int i) { return below(i) ? kUnderground[0] : wind(atm::hght(pf))[0]; });
            put("VGRD", code,
                [=](int i) { return below(i) ? kUnderground[1] : wind(atm::hght(pf))[1]; });
        }
        return s;
    }

    // Column i's sounding as the library takes it, built here from the
    // same description: the surface level (at the surface pressure `ps` as
    // the file holds it), then the levels above it.
    static void store(int i, float ps) {
        SNDBLK = {};
        int n = 0;
        const auto level = [&](float p, float z, float t, std::array<float, 2> w) {
            auto& l = SNDBLK.levels[static_cast<std::size_t>(n++)];
            float dir = 0, spd = 0;
            DDFF(w[0], w[1], dir, spd);
            l = {p, z, t - 273.16f, t - 273.16f - kDry, dir, spd * 1.9425f, 0, 0};
        };
        level(ps, ground(i), atm::temp(ps, 0), kTenMetre);
        for (int p = 1000; p >= 200; p -= 50)
            if (static_cast<float>(p) < ps)
                level(static_cast<float>(p), atm::hght(static_cast<float>(p)),
                      atm::temp(static_cast<float>(p), 0), wind(atm::hght(static_cast<float>(p))));
        SNDBLK.count = n;
    }
};

} // namespace

// The 0-3 km helicity and the 0-6 km bulk shear of every column equal the
// sounding parameter library's on that column's sounding, wherever the
// ground stands; the supercell motion is the library's.
TEST_F(ShearTest, NamLikeColumnsEqualTheSoundingLibrary) {
    const auto f = nimbo::testing::write_and_open(folder_.path(), "NAMLIKE.PGD", NamLike::spec());
    ASSERT_TRUE(f.written.ok) << f.written.error;
    ASSERT_EQ(f.status, 0);
    SPCBLK.IFHR = 0;
    const int nx = NamLike::kNx, ny = NamLike::kNy, np = nx * ny;
    const auto grid = [&](const char* word, ShrBlk preset) {
        SHRBLK = preset;
        std::vector<float> g(2 * np, -7.0f);
        DiagnosticStatus st = DiagnosticStatus::from_number(-1);
        GETSHEAR(C10(word), g.data(), 1, C4(" 850"), C4(" 500"), nx, ny, st);
        EXPECT_EQ(st, kNoFailure) << word;
        return g;
    };
    const auto srh = grid("SHER", {1, 0, 3000});
    const auto bulk = grid("BLKS", {});
    const auto right = grid("RMSS", {});
    std::vector<float> ps(np);
    SPCBLK.LVL = C4(" SFC");
    ASSERT_EQ(FieldFetcher(nx, ny)("PRES", ps.data()), kNoFailure);
    SPCBLK.LVL = C4(" 500");
    for (int i = 1; i <= nx; ++i) {
        SCOPED_TRACE(i);
        NamLike::store(i, ps[static_cast<std::size_t>(i - 1)]);
        float u = 0, v = 0, dir = 0, spd = 0;
        BUNKERS_STORM_MOTION(u, v, dir, spd);
        float lower = 0, upper = 3000, pos = 0, neg = 0;
        const float want_srh = HELICITY(lower, upper, dir, spd, pos, neg);
        float bottom = SNDBLK.levels[0][0], top = I_PRES(MSL(6000)), du, dv, sdir, mag;
        WIND_SHEAR(bottom, top, du, dv, sdir, mag);
        ASSERT_GT(std::fabs(want_srh), 20.0f);
        for (int j = 1; j <= ny; ++j) {
            const auto q = static_cast<std::size_t>((j - 1) * nx + i - 1);
            EXPECT_NEAR(srh[q], want_srh, 0.01f * std::fabs(want_srh));
            EXPECT_NEAR(bulk[q], mag * 0.51479f, 0.01f * mag * 0.51479f);
            // The library's components point where the motion comes from.
            EXPECT_NEAR(right[q], -u * 0.51479f, 0.05f);
            EXPECT_NEAR(right[q + static_cast<std::size_t>(np)], -v * 0.51479f, 0.05f);
        }
    }
}

} // namespace shear_test

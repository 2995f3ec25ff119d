// The grid column collector on small written data files: the order of the
// levels, what the surface takes from near it, the gaps it fills and the
// heights it builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/missing.h"
#include "fields/routes.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/library/virtual.h"
#include "sounding/records.h"
#include "sounding/statuses.h"
#include "support/atmosphere.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/lane_copies.h"

using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

constexpr float kCelsius = 273.16f;

// The usual file with the layers above the ground a converted model run
// holds (30-0 ... 120-90 hPa, without a height field) between pressure
// levels 975 to 925.
atm::Contents layered_contents() {
    atm::Contents c = atm::standard_contents();
    for (const char* lv : {"B045", "B075", "B105", " 975", " 950", " 925"})
        for (const char* param : {"TEMP", "DWPT"})
            c.emplace_back(param, lv);
    for (const char* lv : {" 975", " 950", " 925"})
        c.emplace_back("HGHT", lv);
    return c;
}

class ColumnCollectorTest : public nimbo::testing::NimboTest {
  protected:
    void open(const atm::Contents& contents, const std::vector<pgdwriter::Field>& extra = {}) {
        const auto f = atm::open_file(folder_.path(), contents, extra);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
    }
    // Collects; the request's level and hour are as they were.
    ColumnStatus collect(int16_t mode = 1) {
        ColumnStatus ierr = ColumnStatus::from_number(-1);
        GETPARCEL(column_, n_, codes_, zsfc_, atm::kNx, atm::kNy, mode, ierr);
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_EQ(SPCBLK.IFHR, 0);
        return ierr;
    }
    // Slot s of level k at point p.
    float at(int32_t k, int32_t s, int p) {
        return column_slot(column_, atm::kNx, atm::kNy, k, s)[p];
    }
    // The level number of a code in the collected list.
    int32_t level(const char* code) {
        for (int32_t k = 1; k <= n_; ++k)
            if (codes_[static_cast<std::size_t>(k - 1)] == C4(code)) return k;
        ADD_FAILURE() << code << " not collected";
        return 1;
    }
    float temp_c(float p, int k) { return atm::temp(p, k) - kCelsius; }
    // The thickness (m) from p0 up to p1 at point k: 29.27 times the
    // virtual temperature of the column's own profile integrated over ln p.
    static double thickness(float p0, float p1, int k) {
        double z = 0;
        const int steps = 2000;
        for (int s = 0; s < steps; ++s) {
            const double lp0 = std::log(p0) + (std::log(p1) - std::log(p0)) * s / steps;
            const double lp1 = lp0 + (std::log(p1) - std::log(p0)) / steps;
            const auto pm = static_cast<float>(std::exp((lp0 + lp1) / 2));
            const double e = atm::vapour(atm::dwpt(pm, k));
            const double w = 0.622 * e / (pm - e);
            const double tv = atm::temp(pm, k) * (1 + w / 0.622) / (1 + w);
            z -= 29.27 * tv * (lp1 - lp0);
        }
        return z;
    }

    ColumnStore column_;
    std::vector<float> zsfc_;
    int32_t n_ = 0;
    LevelColumn codes_{};
};

} // namespace

TEST_F(ColumnCollectorTest, CollectsTheSurfaceBoundaryLayerAndPressureLevels) {
    open(atm::standard_contents());
    ASSERT_EQ(collect(), kNoFailure);
    ASSERT_EQ(n_, 8);
    const char* order[] = {" SFC", "B015", "1000", " 850", " 700", " 500", " 400", " 300"};
    for (int32_t k = 0; k < n_; ++k)
        EXPECT_EQ(codes_[static_cast<std::size_t>(k)], C4(order[k])) << k;
    EXPECT_EQ(column_.size(), static_cast<std::size_t>(atm::kPoints * 10 * 8));
    EXPECT_EQ(PCLBLK.column_levels, codes_);
    EXPECT_EQ(PCLBLK.surface_height, 1);
    // The top level has no humidity.
    EXPECT_EQ(PCLBLK.column_estimated, 1);
    EXPECT_TRUE(runlog::captured_contains("COLLECTING DATA - PLEASE WAIT..."));
    EXPECT_TRUE(runlog::captured_contains("GETPARCEL: LEVEL COUNT ="));

    const float zs = atm::hght(atm::kSurfacePressure);
    for (int p = 0; p < atm::kPoints; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(zsfc_[static_cast<std::size_t>(p)], zs, 0.05f);
        EXPECT_NEAR(at(1, kColPres, p), atm::kSurfacePressure, 0.01f);
        EXPECT_NEAR(at(1, kColTemp, p), temp_c(atm::kSurfacePressure, p), 0.01f);
        // The layer above the ground without a height field: its height
        // from the surface's, hypsometrically.
        EXPECT_NEAR(at(2, kColHght, p),
                    zsfc_[static_cast<std::size_t>(p)] +
                        thickness(atm::kSurfacePressure, atm::level_pressure("B015"), p),
                    0.1);
        EXPECT_NEAR(at(level(" 700"), kColDwpt, p), atm::dwpt(700, p) - kCelsius, 0.01f);
        EXPECT_NEAR(at(level(" 500"), kColUgrd, p), atm::ugrd(500), 0.01f);
        EXPECT_NEAR(at(level(" 300"), kColDwpt, p), at(level(" 300"), kColTemp, p) - 30.0f, 1E-4f);
    }

    // Pressure levels only.
    ASSERT_EQ(collect(2), kNoFailure);
    EXPECT_EQ(n_, 6);
    EXPECT_EQ(codes_[0], C4("1000"));
}

// The surface takes the boundary layer's temperature when it has none, and a
// 2 m dew point more than 5 above its own.
TEST_F(ColumnCollectorTest, TheSurfaceFromNearTheGround) {
    std::vector<float> dew2m(atm::kPoints);
    for (int p = 0; p < atm::kPoints; ++p)
        dew2m[static_cast<std::size_t>(p)] = atm::dwpt(atm::kSurfacePressure, p) - 1.0f;
    dew2m[0] += 7.0f;
    dew2m[1] += 5.0f;
    open(atm::without(atm::standard_contents(),
                      {{"TEMP", " SFC"}, {"TEMP", "  2M"}, {"DWPT", "  2M"}}),
         {atm::field("DWPT", "  2M", dew2m)});
    ASSERT_EQ(collect(), kNoFailure);
    for (int p = 0; p < atm::kPoints; ++p)
        EXPECT_NEAR(at(1, kColTemp, p), temp_c(atm::level_pressure("B015"), p), 0.01f) << p;
    EXPECT_NEAR(at(1, kColDwpt, 0), dew2m[0] - kCelsius, 0.01f);
    EXPECT_NEAR(at(1, kColDwpt, 1), atm::dwpt(atm::kSurfacePressure, 1) - kCelsius, 0.01f);
}

TEST_F(ColumnCollectorTest, GapsAreFilledPointByPoint) {
    // 700 has no temperature; 500 and 400 no humidity (nor has 300).
    open(atm::without(atm::standard_contents(),
                      {{"TEMP", " 700"}, {"SPFH", " 500"}, {"MIXR", " 400"}}));
    // One point of the 850 wind is missing.
    auto& routes = field_routes();
    const auto stored = routes.getit;
    routes.getit = [stored](const C8& name, float* g, int32_t nx, int32_t ny, C4& lv, int16_t h,
                            FieldStatus& st) {
        stored(name, g, nx, ny, lv, h, st);
        if (st == kNoFailure && name == "UGRD" && lv == " 850") g[4] = GMISS;
    };
    ASSERT_EQ(collect(), kNoFailure);
    routes = FieldRoutes::standard();
    const int32_t k850 = level(" 850"), k700 = level(" 700"), k500 = level(" 500");
    for (int p = 0; p < atm::kPoints; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(at(k700, kColTemp, p), (at(k850, kColTemp, p) + at(k500, kColTemp, p)) / 2,
                    1E-4f);
        for (const int32_t k : {k500, k500 + 1})
            EXPECT_NEAR(at(k, kColDwpt, p), at(k, kColTemp, p) - 30.0f, 1E-4f);
    }
    EXPECT_NEAR(at(k850, kColUgrd, 4), (at(k850 - 1, kColUgrd, 4) + at(k700, kColUgrd, 4)) / 2,
                1E-4f);
    EXPECT_NEAR(at(k850, kColUgrd, 3), atm::ugrd(850), 0.01f);

    // Three levels without temperature or humidity stay without temperature.
    open(atm::without(atm::standard_contents(), {{"TEMP", " 850"},
                                                 {"TEMP", " 700"},
                                                 {"TEMP", " 500"},
                                                 {"SPFH", " 850"},
                                                 {"DWPT", " 700"},
                                                 {"SPFH", " 500"}}));
    ASSERT_EQ(collect(), kNoFailure);
    for (const char* code : {" 850", " 700", " 500"}) {
        EXPECT_EQ(at(level(code), kColTemp, 2), GMISS) << code;
        EXPECT_EQ(at(level(code), kColDwpt, 2), GMISS) << code;
    }
}

// Missing heights are built up from the level below with the mean virtual
// temperature; compared with the integral of the column's own profile.
TEST_F(ColumnCollectorTest, MissingHeightsAreBuiltHypsometrically) {
    open(atm::without(atm::standard_contents(), {{"HGHT", " 700"}}));
    ASSERT_EQ(collect(), kNoFailure);
    EXPECT_EQ(PCLBLK.column_estimated, 1);
    for (int p = 0; p < atm::kPoints; ++p)
        EXPECT_NEAR(at(level(" 700"), kColHght, p),
                    at(level(" 850"), kColHght, p) + thickness(850, 700, p), 1.0)
            << p;
}

// Layers above the ground (30-0 ... 120-90 hPa) between pressure levels, as
// a converted model run holds them: each layer's height comes from the level
// next below it in pressure (a pressure level or a shallower layer, never
// one under the ground), so that the column's height rises as its pressure
// falls. Heights of 10 m per hPa above the surface (the layers' depths)
// would put the deepest layers above the pressure levels over them.
TEST_F(ColumnCollectorTest, LayersAboveTheGroundTakeHeightsFromTheLevelsBelow) {
    const atm::Contents c = layered_contents();
    open(c);
    ASSERT_EQ(collect(), kNoFailure);
    for (int p = 0; p < atm::kPoints; ++p) {
        SCOPED_TRACE(p);
        // Each from the level next below it: the surface, 975, 950, 925.
        for (const auto& [lv, below] : {std::pair{"B015", " SFC"}, std::pair{"B045", " 975"},
                                        std::pair{"B075", " 950"}, std::pair{"B105", " 925"}})
            EXPECT_NEAR(at(level(lv), kColHght, p),
                        at(level(below), kColHght, p) +
                            thickness(atm::level_pressure(below), atm::level_pressure(lv), p),
                        0.1)
                << lv;
        // Through the column in falling pressure, the levels under the
        // ground (1000 hPa beside the 30-0 hPa layer's 1000) left out.
        std::vector<std::pair<float, float>> pz;
        for (int32_t k = 1; k <= n_; ++k)
            if (at(k, kColPres, p) <= atm::kSurfacePressure)
                pz.emplace_back(at(k, kColPres, p), at(k, kColHght, p));
        std::sort(pz.begin(), pz.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
        for (std::size_t k = 1; k < pz.size(); ++k) {
            if (pz[k].first < pz[k - 1].first) {
                EXPECT_GT(pz[k].second, pz[k - 1].second) << k;
            }
        }
    }
}

// The layers' heights on a grid wide enough for the collection's lanes
// (fifteen columns by two: five variants of the small file side by side,
// their surface pressures putting none, one or two pressure levels under
// the ground, or differing from point to point), with the surface's height
// and without it, are, bit for bit and in every copy of the lanes, those
// of the plain rule: from the level nearest below the layer in pressure
// that has a height and a temperature and is not under the ground, by the
// hypsometric equation with the mean virtual temperature of the two
// levels.
TEST_F(ColumnCollectorTest, LayerHeightsInLanesFollowThePlainRule) {
    const atm::Contents c = layered_contents();
    constexpr int kVariants = 5, kWide = atm::kNx * kVariants, kWidePoints = kWide * atm::kNy;
    const float surface[] = {atm::kSurfacePressure, 990.0f, 970.0f, 1025.0f, 0.0f};
    for (const bool ground_height : {true, false}) {
        SCOPED_TRACE(ground_height ? "with the surface's height" : "without the surface's height");
        pgdwriter::FileSpec wide =
            atm::spec(ground_height ? c : atm::without(c, {{"HGHT", " SFC"}}));
        wide.kgds[kgds::kNx] = kWide;
        kgds::view<kgds::latlon>(wide.kgds)[kgds::latlon::kLon2] =
            wide.kgds[kgds::kLon1] + 1000 * (kWide - 1);
        for (auto& f : wide.fields) {
            std::vector<float> v(kWidePoints);
            for (int q = 0; q < kWidePoints; ++q) {
                const int r = q % kWide / atm::kNx, p = q / kWide * atm::kNx + q % atm::kNx;
                v[static_cast<std::size_t>(q)] =
                    f.param == "PRES" && f.level == " SFC"
                        ? 100.0f * (r == 4 ? 960.0f + 12.0f * static_cast<float>(p) : surface[r])
                        : f.values[static_cast<std::size_t>(p)];
            }
            f.values = v;
        }
        const auto opened = nimbo::testing::write_and_open(
            folder_.path(), ground_height ? "WIDE.PGD" : "WIDE2.PGD", wide);
        ASSERT_EQ(opened.status, 0) << opened.written.error;
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
        nimbo::testing::for_each_lane_copy([&](nimbo::lanes::Copy) {
            ColumnStatus ierr = ColumnStatus::from_number(-1);
            GETPARCEL(column_, n_, codes_, zsfc_, kWide, atm::kNy, 1, ierr);
            ASSERT_EQ(ierr, kNoFailure);
            const auto v = [&](int32_t k, int32_t s, int q) {
                return column_slot(column_, kWide, atm::kNy, k, s)[q];
            };
            const auto tv = [&](int32_t k, int q) {
                const float t = v(k, kColTemp, q), td = v(k, kColDwpt, q);
                return is_missing(td) ? t : TV(t, td, v(k, kColPres, q));
            };
            int checked = 0;
            for (int32_t k = 2; k <= n_; ++k) {
                if (codes_[static_cast<std::size_t>(k - 1)][0] != 'B') continue;
                for (int q = 0; q < kWidePoints; ++q) {
                    const float p1 = v(k, kColPres, q), psfc = v(1, kColPres, q);
                    int32_t below = 0;
                    for (int32_t j = 1; j <= n_; ++j) {
                        const float p = v(j, kColPres, q);
                        if (j != k && p > p1 && (below == 0 || p < v(below, kColPres, q)) &&
                            !is_missing(v(j, kColHght, q)) && !is_missing(v(j, kColTemp, q)) &&
                            (j == 1 || !(p > psfc)))
                            below = j;
                    }
                    // None: the layer's height is built from the level
                    // before it in the column, or stays missing with it.
                    if (below == 0) below = k - 1;
                    if (is_missing(v(below, kColHght, q))) {
                        EXPECT_TRUE(is_missing(v(k, kColHght, q))) << q;
                        continue;
                    }
                    const float p0 = v(below, kColPres, q);
                    const float want =
                        v(below, kColHght, q) +
                        29.27f * (0.5f * (tv(below, q) + tv(k, q)) + 273.15f) * std::log(p0 / p1);
                    EXPECT_EQ(std::bit_cast<uint32_t>(v(k, kColHght, q)),
                              std::bit_cast<uint32_t>(want))
                        << codes_[static_cast<std::size_t>(k - 1)].str() << " point " << q
                        << " below " << codes_[static_cast<std::size_t>(below - 1)].str();
                    ++checked;
                }
            }
            EXPECT_GE(checked, 3 * kWidePoints);
        });
    }
}

TEST_F(ColumnCollectorTest, TooFewLevelsOrNoLevelList) {
    atm::Contents four;
    for (const char* lv : {"1000", " 850", " 700", " 500"})
        four.emplace_back("TEMP", lv);
    open(four);
    column_.assign(3, 1.0f);
    EXPECT_EQ(collect(2), kColumnTooFewLevels);
    EXPECT_EQ(n_, 4);
    EXPECT_EQ(std::vector<float>(column_.begin(), column_.end()), std::vector<float>(3, 1.0f));
    EXPECT_FALSE(runlog::captured_contains("COLLECTING DATA"));

    // The level list cannot be written or read.
    open(atm::standard_contents());
    // (a folder of that name that cannot be replaced)
    const auto list = folder_.path() / "CURRLEV.DSP", times = folder_.path() / "CURRTIM.DSP";
    std::filesystem::remove(list);
    std::filesystem::create_directories(list / "x");
    // Shown in the message row as well as logged.
    const auto shown = [](const nimbo::Recorder& rec, const std::string& text) {
        for (const nimbo::KitCall& c : rec.named("IGrCharOut"))
            if (c.text.find(text) != std::string::npos) return true;
        return false;
    };
    {
        nimbo::Recorder rec;
        EXPECT_EQ(collect(), kColumnLevelsUnreadable);
        EXPECT_TRUE(shown(rec, "****ERROR OPENING CURRLEV.DSP"));
    }
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
    std::filesystem::remove_all(list);
    std::filesystem::remove(times);
    std::filesystem::create_directories(times / "x");
    folder_.write("CURRLEV.DSP", " SFC 850 7");
    EXPECT_EQ(collect(), kColumnLevelsUnreadable);
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR READING PARMETERS FROM CURRLEV.DSP"));
}

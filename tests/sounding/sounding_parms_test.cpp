// The analysis of one profile into its slots, on the test soundings and on
// small profiles, with the parcel slots filled from the column analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "column_profile.h"
#include "diagnostics/convective/convect.h"
#include "kit/runlog.h"
#include "sounding/analysis/helicity_driver.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/params/composites.h"
#include "sounding/params/storm.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"
#include "soundings/column_chain.h"

namespace sounding_parms_test {

namespace {

using namespace nimbo;
using nimbo::testing::test_profile;

constexpr float M = -9999.0f;

// The parcel slots as the convective analysis hands them.
void fill_parcel(const SndProf& p, SndSlots& s) {
    tools::fill_parcel_slots(tools::run_column(p), s);
}

struct Analysis {
    SndSlots s{};
    std::array<float, 200> bounds{};
};

Analysis analyse(const SndProf& p, int16_t code = 31, bool parcel = true) {
    Analysis r;
    if (parcel) fill_parcel(p, r.s);
    SOUNDINGPARMS(code, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, r.s, r.bounds);
    return r;
}

bool sound(float x) {
    return std::isfinite(x);
}

class SoundingParms : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        NimboTest::SetUp();
        LIXLVL = FixedText<3>("500");
        PCLBLK.parcel = 1; // the surface parcel
    }
    void TearDown() override {
        PCLBLK.parcel = 0;
        LIXLVL = FixedText<3>();
        NimboTest::TearDown();
    }
};

TEST_F(SoundingParms, TooFewLevelsPresetsAndLogs) {
    SndProf p = test_profile("metpy/may22_sounding.table.txt");
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    ASSERT_GT(p.n, 10);
    Analysis r;
    r.s.fill(5);
    r.bounds.fill(5);
    runlog::capture(true);
    SOUNDINGPARMS(31, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, 4, r.s, r.bounds);
    EXPECT_TRUE(runlog::captured_contains("Not enough pressure levels for analysis."));
    for (int slot = kPWATER; slot <= kEILB; ++slot) {
        const bool kept = slot == kSCP1 || (slot >= kSTP1 && slot <= kDValueBounds) ||
                          slot == kCorfidiDir || slot == kCorfidiSpd || slot == kFrzPres ||
                          slot == kFrzHght || slot == kEILT || slot == kEILB;
        EXPECT_EQ(r.s[slot], kept ? 5.0f : M) << slot;
    }
    EXPECT_EQ(r.bounds[0], 5);
    r = analyse(p);
    p.n = 5;
    r = analyse(p);
    EXPECT_NE(r.s[kPWATER], M);
}

// Published values of the test soundings.
TEST_F(SoundingParms, IndicesOfTheTestSoundings) {
    struct Case {
        const char* name;
        float pw, tt, k, li;
    };
    // The lifted index is the sounding library's, the second peer's (its
    // virtual temperatures): within 0.1 K of it.
    const Case cases[] = {{"sharppy/14061619.OAX", 3.88f, 57.2f, 37.1f, -13.81f},
                          {"metpy/may22_sounding.table.txt", 2.26f, 50.8f, 22.7f, -6.77f},
                          {"metpy/20110522_OUN_12Z.table.txt", 2.69f, 50.2f, 22.1f, -7.89f}};
    for (const Case& c : cases) {
        const SndProf p = test_profile(c.name);
        NIMBO_REQUIRE_SHARED_DATA("soundings");
        const Analysis r = analyse(p);
        EXPECT_NEAR(r.s[kPWATER], c.pw, 0.02f * c.pw) << c.name;
        EXPECT_NEAR(r.s[kTOTL], c.tt, 0.05f) << c.name;
        EXPECT_NEAR(r.s[kKINX], c.k, 0.05f) << c.name;
        EXPECT_NEAR(r.s[kLFTDX], c.li, 0.1f)
            << c.name << " " << r.s[kPLPL] << " " << r.s[kTLPL] << " " << r.s[kDLPL];
        // The second helicity is the library's 0-3 km one with the driver's
        // right mover.
        float lower = 0, upper = 3000, pos = 0, neg = 0;
        const float h = HELICITY(lower, upper, r.s[kRightDir], r.s[kRightSpd] / 0.51479f, pos, neg);
        EXPECT_FLOAT_EQ(r.s[kHelRight2], h) << c.name;
        for (int slot = kPWATER; slot <= kEILB; ++slot)
            if (slot != kDValueBounds) {
                EXPECT_TRUE(sound(r.s[slot])) << c.name << " " << slot;
            }
        if (std::string(c.name).find("OAX") != std::string::npos) {
            EXPECT_NEAR(r.s[kSWET], 622, 2);
        }
        if (std::string(c.name).find("may22") != std::string::npos) {
            EXPECT_NEAR(r.s[kThw36Spd], 3.960f, 0.05f);
        }
    }
}

// Each grid code alone gives what code 31 gives, and its own slot only.
TEST_F(SoundingParms, GridCodesAgreeWithTheFullAnalysis) {
    const SndProf p = test_profile("sharppy/14061619.OAX");
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const Analysis full = analyse(p);
    const auto code_slot = [](int slot) {
        return slot == kCapeShear || slot == kEHINDX || (slot >= kSCP && slot <= kSTP6) ||
               slot >= kEILBH;
    };
    for (int16_t code = 100; code <= 126; ++code) {
        const SndProf q = test_profile("sharppy/14061619.OAX");
        const Analysis r = analyse(q, code);
        for (int slot = kPWATER; slot <= kEILB; ++slot) {
            if (!code_slot(slot)) {
                EXPECT_EQ(r.s[slot], full.s[slot]) << code << " " << slot;
                continue;
            }
            // The views' panels show these four: code 31 forms them too.
            const bool shown =
                slot == kCapeShear || slot == kEHINDX || slot == kSCP || slot == kSTP;
            if (!shown) {
                EXPECT_EQ(full.s[slot], M) << slot;
            } else if (code >= 107 && code <= 118) {
                EXPECT_EQ(r.s[slot], full.s[slot]) << code << " " << slot;
            }
        }
        if (code == 107) {
            EXPECT_FLOAT_EQ(r.s[kEHINDX], r.s[kHelRight2] * r.s[kCPOS] / 160000);
        }
        if (code >= 107 && code <= 118) {
            EXPECT_NE(r.s[kEHINDX], M) << code;
        }
        if (code == 119) {
            EXPECT_NE(r.s[kEILBH], M);
        }
        if (code == 123) {
            EXPECT_NE(r.s[kEILTP], M);
        }
    }
}

// Which winds enter the wind profile: compared with the same level left
// without a wind.
TEST_F(SoundingParms, WindLevelSelection) {
    const SndProf base = test_profile("metpy/may22_sounding.table.txt");
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    SndProf none = base;
    none.drct[1] = M;
    const Analysis without = analyse(none);
    struct Case {
        float dir, spd;
        bool kept;
    };
    const Case cases[] = {{M, 20, false},   {200, -19423.06f, false}, {200, -19423.0566f, false},
                          {200, M, false},  {361, 20, false},         {200, 487, false},
                          {360, 486, true}, {200, 20, true}};
    for (const Case& c : cases) {
        SndProf p = base;
        p.drct[1] = c.dir;
        p.sped[1] = c.spd;
        const Analysis r = analyse(p);
        EXPECT_EQ(r.s[kMeanSpd] == without.s[kMeanSpd], !c.kept) << c.dir << " " << c.spd;
        EXPECT_EQ(r.s[kPWATER], without.s[kPWATER]);
    }
    // No wind at all: the wind slots stay missing, the mean wind falls back.
    SndProf calm = base;
    for (float& d : calm.drct)
        d = M;
    const Analysis r = analyse(calm);
    EXPECT_EQ(r.s[kMeanDir], 999);
    EXPECT_EQ(r.s[kMeanSpd], 99);
    for (int slot : {kThw03Spd, kBulkSpd, kHelRight, kSWET, kRightSpd})
        EXPECT_EQ(r.s[slot], M) << slot;
    EXPECT_EQ(r.s[kTOTL], without.s[kTOTL]);
}

TEST_F(SoundingParms, LiftedIndexLevel) {
    const SndProf p = test_profile("metpy/may22_sounding.table.txt");
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const float li500 = analyse(p).s[kLFTDX];
    LIXLVL = FixedText<3>("   ");
    EXPECT_EQ(analyse(p).s[kLFTDX], li500);
    LIXLVL = FixedText<3>("700");
    const float li700 = analyse(p).s[kLFTDX];
    EXPECT_NE(li700, li500);
    EXPECT_TRUE(sound(li700));
    LIXLVL = FixedText<3>("651");
    const float li651 = analyse(p).s[kLFTDX];
    EXPECT_TRUE(sound(li651) && li651 != M);
}

TEST_F(SoundingParms, MissingCapeAndShortRoom) {
    const SndProf p = test_profile("metpy/may22_sounding.table.txt");
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    Analysis r;
    fill_parcel(p, r.s);
    r.s[kCPOS] = M;
    r.bounds.fill(7);
    SOUNDINGPARMS(110, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, r.s,
                  std::span<float>(r.bounds).first(1));
    EXPECT_EQ(r.s[kDCONVT], 9.9E31f);
    EXPECT_EQ(r.s[kDENBUOY], 0);
    EXPECT_EQ(r.s[kVGP], 0);
    EXPECT_EQ(r.s[kSTP], M);
    EXPECT_EQ(r.s[kEHINDX], M);
    EXPECT_EQ(r.bounds[1], 7); // nothing beyond the room
}

TEST_F(SoundingParms, FixedLayerTornadoParameter) {
    struct Case {
        float cape, hlcl, cin, sh06, srh, stp;
    };
    // The last six: published fixed-layer cases (no CIN).
    const Case cases[] = {{2500, 1000, -50, 20, 150, 1.6666667f},
                          {2500, 2500, -250, 20, 150, 0}, // two negative terms
                          {2500, 2500, -50, 20, 150, 0},  // LCL too high
                          {2500, 1000, -125, 20, 150, 0.8333333f},
                          {1500, 0, 0, 40, 300, 3},
                          {2000, 3000, 0, 20, 200, 0},
                          {2000, 1500, 0, 5, 200, 0},
                          {2000, 500, 0, 20, 200, 1.7777778f},
                          {2000, 1500, 0, 35, 200, 1.3333333f},
                          {3000, 1500, 0, 20, 300, 2},
                          {4000, 800, 0, 35, 400, 10.666667f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(fixed_layer_stp(c.cape, c.hlcl, c.cin, c.sh06, c.srh), c.stp);
}

// Every result of code 31 on three test soundings against the table that
// make_profile_analysis_reference.py computes from the definitions, given
// the parcel slots the table holds (20, 29, 35, 39). The lifted indices
// (48, 54), the storm motions (65-68) with their helicities (87, 88) and
// the composites (69-75) lift and move as the published values do: the
// reference soundings test holds them.
TEST_F(SoundingParms, TableOfTheDefinitions) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/sounding/data/profile_analysis_reference.csv");
    ASSERT_TRUE(in);
    struct Row {
        std::string name;
        int slot;
        std::vector<float> expected;
    };
    std::vector<Row> table;
    std::map<std::string, std::map<int, float>> given;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string name, slot_text, values;
        std::getline(ss, name, ',');
        std::getline(ss, slot_text, ',');
        std::getline(ss, values);
        Row r{name, std::stoi(slot_text), {}};
        std::stringstream vs(values);
        for (float v; vs >> v;)
            r.expected.push_back(v);
        if (r.slot == kMLCL || r.slot == kPLFC || r.slot == kPEQL || r.slot == kCPOS)
            given[name][r.slot] = r.expected.at(0);
        table.push_back(r);
    }
    const std::set<int> mended = {kSHOW,      kLFTDX,     kRightDir, kRightSpd, kLeftDir,
                                  kLeftSpd,   kCapeShear, kEHINDX,   kSCP,      kSTP,
                                  kHelRight2, kHelLeft2,  kHAILSZ,   kVVMAX};
    std::map<std::string, Analysis> done;
    int rows = 0;
    for (const Row& row : table) {
        const std::string& name = row.name;
        if (!done.count(name)) {
            const SndProf p = test_profile(name);
            Analysis& r = done[name];
            r.bounds.fill(M);
            fill_parcel(p, r.s);
            for (const auto& [slot, v] : given[name])
                r.s[static_cast<std::size_t>(slot)] = v;
            SOUNDINGPARMS(31, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, r.s, r.bounds);
        }
        ++rows;
        if (mended.count(row.slot)) continue;
        const Analysis& r = done[name];
        const int slot = row.slot;
        std::vector<float> got;
        if (slot == kDValueBounds) {
            for (float b : r.bounds)
                if (b != M) got.push_back(b);
        } else {
            got.push_back(r.s[static_cast<std::size_t>(slot)]);
        }
        ASSERT_EQ(got.size(), row.expected.size()) << name << " " << slot;
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], row.expected[k],
                        0.002f + 2E-5f * std::fabs(row.expected[k]) +
                            (slot == kDValueBounds ? 0.05f : 0.0f))
                << name << " " << slot;
    }
    EXPECT_EQ(rows, 3 * 64);
}

// The energy-helicity index and the tornado parameter of the tornado-day
// soundings against the peers' fixed-layer values: the second peer's EHI
// from its surface CAPE and 0-3 km helicity, taken to our CAPE (the parcels
// differ by 10-12 %, a matter of the parcel, tested elsewhere); the STP of
// the surface parcel within the two peers' values (each with its own right
// mover: the first the published motion, as ours, the second its
// effective-layer one), 10 % beyond.
TEST_F(SoundingParms, PublishedComposites) {
    struct Case {
        const char* name;
        float cape, srh3, stp, first_stp;
    };
    for (const Case& c :
         {Case{"sharppy/14061619.OAX", 5769.23f, 584.02f, 13.106f, 12.541f},
          Case{"metpy/may4_sounding.table.txt", 2571.22f, 327.74f, 3.115f, 2.668f}}) {
        const SndProf p = test_profile(c.name);
        NIMBO_REQUIRE_SHARED_DATA("soundings");
        const Analysis ehi = analyse(p, 107), stp = analyse(p, 110);
        const float cape = ehi.s[kCPOS];
        EXPECT_NEAR(cape, c.cape, 0.15f * c.cape) << c.name;
        const float ehi_ref = c.srh3 * cape / 160000;
        EXPECT_NEAR(ehi.s[kEHINDX], ehi_ref, 0.25f * ehi_ref) << c.name;
        EXPECT_GE(stp.s[kSTP], 0.9f * std::min(c.stp, c.first_stp)) << c.name;
        EXPECT_LE(stp.s[kSTP], 1.1f * std::max(c.stp, c.first_stp)) << c.name;
    }
}

// The updraft of the lifted parcel of the views' analysis stays below what
// its whole CAPE would give, and the hail it holds up within the sizes ever
// measured (the largest stone about 20 cm across); the tornado-day
// sounding's is giant hail, the winter sounding's next to none.
TEST_F(SoundingParms, UpdraftAndHailOfTheTestSoundings) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const auto views = [](const SndProf& p) {
        nimbo::ConvectResults c{};
        nimbo::DiagnosticStatus status;
        CALCCONVECT(31, 0, p.pres, p.temp, p.dwpt, p.hght, p.n, 0, c, status);
        nimbo::ignore_status(status); // a parcel without free convection has its values too
        Analysis r;
        r.s.fill(M);
        for (int k = nimbo::kRPlpl; k <= nimbo::kRCin; ++k)
            r.s[static_cast<std::size_t>(kPLPL + k - nimbo::kRPlpl)] =
                c[static_cast<std::size_t>(k)];
        r.s[kMPCL] = c[nimbo::kRMpl];
        SOUNDINGPARMS(31, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, r.s, r.bounds);
        return r;
    };
    std::map<std::string, float> hail;
    for (const std::string& name : nimbo::testing::kSoundings) {
        SCOPED_TRACE(name);
        const Analysis r = views(test_profile(name));
        const float cape = std::max(r.s[kCPOS], 0.0f);
        EXPECT_GE(r.s[kVVMAX], 0);
        EXPECT_LE(r.s[kVVMAX], std::sqrt(2 * cape) + 2);
        EXPECT_GE(r.s[kHAILSZ], 0);
        EXPECT_LT(r.s[kHAILSZ], 20);
        hail[name] = r.s[kHAILSZ];
    }
    EXPECT_GT(hail["sharppy/14061619.OAX"], 5);
    EXPECT_LT(hail["metpy/jan20_sounding.table.txt"], 0.1);
}

// Damaged rows and long profiles: every slot a number.
TEST_F(SoundingParms, DamagedAndLongProfiles) {
    SndProf p;
    p.resize(250);
    for (int32_t i = 0; i < p.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        p.pres[k] = 1000.0f - 3.6f * static_cast<float>(i);
        p.hght[k] = 100.0f + 70.0f * static_cast<float>(i);
        p.temp[k] = 30.0f - 0.45f * static_cast<float>(i);
        p.dwpt[k] = p.temp[k] - 3.0f - 0.1f * static_cast<float>(i);
        p.drct[k] = 180.0f + 0.3f * static_cast<float>(i);
        p.sped[k] = 10.0f + 0.2f * static_cast<float>(i);
    }
    SndProf damaged = p;
    for (auto* v : {&damaged.pres, &damaged.hght, &damaged.temp, &damaged.dwpt, &damaged.drct,
                    &damaged.sped}) {
        (*v)[10] = M;
        (*v)[40] = 9.9E31f;
    }
    // Contradictory values: a pressure of no number, and the levels around
    // the freezing level (66-67, 30 C - 0.45 C a level) at one height.
    SndProf nan_pressure = p;
    nan_pressure.pres[5] = std::nanf("");
    SndProf one_height = p;
    for (std::size_t k = 60; k < 75; ++k)
        one_height.hght[k] = one_height.hght[60];
    for (const SndProf* q : {&p, &damaged, &nan_pressure, &one_height}) {
        const Analysis r = analyse(*q);
        for (int slot = kPWATER; slot <= kEILB; ++slot)
            EXPECT_TRUE(std::isfinite(r.s[slot])) << slot;
        for (float b : r.bounds)
            EXPECT_TRUE(std::isfinite(b));
        for (int16_t code : {int16_t(110), int16_t(115), int16_t(119)}) {
            const Analysis c = analyse(*q, code);
            for (int slot = kPWATER; slot <= kEILB; ++slot)
                EXPECT_TRUE(std::isfinite(c.s[slot])) << code << " " << slot;
        }
    }
    // Two levels of one height still give the freezing level between them.
    const Analysis r = analyse(one_height);
    EXPECT_EQ(r.s[kFrzHght], one_height.hght[60] - one_height.hght[0]);
    EXPECT_GT(r.s[kFrzPres], p.pres[67]);
    EXPECT_LT(r.s[kFrzPres], p.pres[66]);
}

// Nothing of an earlier, deeper profile reaches a shallow one.
TEST_F(SoundingParms, ShallowProfileAfterADeepOne) {
    SndProf shallow = test_profile("sharppy/14061619.OAX");
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    int32_t n = 0;
    while (n < shallow.n && shallow.hght[n] - shallow.hght[0] < 5500)
        ++n;
    shallow.n = n;
    const Analysis alone = analyse(shallow);
    const SndProf deep = test_profile("sharppy/14061619.OAX");
    analyse(deep);
    const Analysis after = analyse(shallow);
    for (int slot = kPWATER; slot <= kEILB; ++slot)
        EXPECT_EQ(after.s[slot], alone.s[slot]) << slot;
    EXPECT_NE(alone.s[kHelRight], M);
}

// The library's composites with the library's right mover, and the
// effective inflow layer, value by value.
TEST_F(SoundingParms, LibraryCompositesAndInflowLayer) {
    for (const char* name : {"sharppy/14061619.OAX", "metpy/may4_sounding.table.txt"}) {
        for (int16_t code = 112; code <= 126; ++code) {
            const SndProf p = test_profile(name);
            NIMBO_REQUIRE_SHARED_DATA("soundings");
            const Analysis r = analyse(p, code);
            const int slot =
                code <= 118 ? (code == 112 ? kSCP1 : kSTP1 + code - 113) : kEILBH + code - 119;
            // The same profile freshly loaded, the library called alone.
            test_profile(name);
            float u = 0, v = 0, dir = 0, spd = 0, help = 0;
            BUNKERS_STORM_MOTION(u, v, dir, spd);
            float expected = M;
            float bp, tp, bh, th, dp, dh;
            switch (code) {
            case 112:
                expected = FSCP(dir, spd, help);
                break;
            case 113:
                expected = SIGTORN(dir, spd);
                break;
            case 114:
                expected = SIGTORN_CIN(dir, spd);
                break;
            case 115:
                expected = SIGTORN_FIXED(dir, spd);
                break;
            case 116:
                expected = SIGTORN_TC(dir, spd);
                break;
            case 117:
                expected = SIGTORN_TEST(dir, spd);
                break;
            case 118:
                expected = CB_SIGTOR();
                break;
            default: {
                EFFECTIVE_INFLOW_LAYER(100, -250, bp, tp, bh, th, dp, dh);
                const float values[] = {bh, th, dh, bp, tp, dp, tp, bp};
                expected = values[code - 119];
            }
            }
            EXPECT_FLOAT_EQ(r.s[slot], expected) << name << " " << code;
        }
    }
}

} // namespace

} // namespace sounding_parms_test

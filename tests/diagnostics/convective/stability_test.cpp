// The single-level stability indices on fields served by a stand-in reader,
// and the dispatch by name: the table, refused names, the collector's
// failures and the lifted-index level.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "diagnostics/convective/single_level.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/convective/stability_table.h"
#include "fields/grdget.h"
#include "fields/routes.h"
#include "kit/runlog.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/analysis/stability_indices.h"
#include "sounding/column_profile.h"
#include "sounding/library/humidity.h"
#include "sounding/records.h"
#include "sounding/statuses.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"

namespace stability_test {

using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

constexpr int32_t kNx = atm::kNx, kNy = atm::kNy, kPoints = atm::kPoints;
using Grid = std::vector<float>;

// Stored fields by name and level, every point alike unless a grid is
// given; temperatures and dew points in kelvin as files store them.
class StoredFields {
  public:
    StoredFields() {
        FieldRoutes& r = field_routes();
        kept_ = r.getit;
        r.getit = [this](const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t,
                         FieldStatus& status) {
            const auto it = fields_.find(name.trimmed() + "@" + level.str());
            status = it == fields_.end() ? kFieldNotFound : kNoFailure;
            if (status == kNoFailure) std::copy_n(it->second.begin(), nx * ny, grid);
        };
    }
    ~StoredFields() { field_routes().getit = kept_; }
    void set(const std::string& name, const char* level, float v) {
        fields_[name + "@" + C4(level).str()] = Grid(kPoints, v);
    }
    Grid& at(const std::string& name, const char* level) {
        return fields_[name + "@" + C4(level).str()];
    }
    // A level's temperature and dew point, Celsius.
    void level(const char* level, float t, float td) {
        set("TEMP", level, t + 273.15f);
        set("DWPT", level, td + 273.16f);
        set("PRES", level, 100.0f * std::stof(level));
    }

  private:
    std::map<std::string, Grid> fields_;
    decltype(FieldRoutes::getit) kept_;
};

using Index = void (*)(float*, int32_t, int32_t, const C4&, float, DiagnosticStatus&);

Grid index_of(Index f, DiagnosticStatus& status) {
    Grid g(kPoints, -5.0f);
    status = DiagnosticStatus::from_number(-1);
    f(g.data(), kNx, kNy, C4(" 500"), 0, status);
    return g;
}

void sweat_index(float* g, int32_t nx, int32_t ny, const C4& l, float a, DiagnosticStatus& s) {
    CALCSWET(g, nx, ny, l, a, 0, s);
}

class StabilityTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        const auto f = atm::open_file(folder_.path(), atm::standard_contents());
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
        SPCBLK.layer_word = LEVL;
        SPCBLK.time_word = TNONE;
    }
};

TEST_F(StabilityTest, TotalsOfUniformLevels) {
    StoredFields f;
    f.level(" 850", 20, 15);
    f.level(" 500", -10, -20);
    f.at("TEMP", " 850")[2] = GMISS; // a missing input: missing there only
    struct Case {
        Index index;
        float want;
    };
    for (const Case c : {Case{CALCTOTL, 55}, Case{CALCCTOTL, 25}, Case{CALCVTOTL, 30}}) {
        DiagnosticStatus status;
        const Grid g = index_of(c.index, status);
        ASSERT_EQ(status, kNoFailure);
        EXPECT_NEAR(g[0], c.want, 1E-4);
        EXPECT_NEAR(g[1], c.want, 1E-4);
        EXPECT_EQ(g[2], c.index == CALCCTOTL ? g[0] : GMISS);
    }
    EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
}

// The 850, 700 and 500 hPa temperature and dew point of a profile file.
std::map<int, std::pair<float, float>> standard_levels(const std::string& file) {
    std::ifstream in(nimbo::testing::shared_data("soundings") / "metpy" / file);
    std::map<int, std::pair<float, float>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        float p = 0, t = 0, td = 0;
        if (line.empty() || line[0] == '#' || !(s >> p >> t >> td)) continue;
        if (p == 850 || p == 700 || p == 500) out[static_cast<int>(p)] = {t, td};
    }
    return out;
}

TEST_F(StabilityTest, IndicesOfPublishedProfiles) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    struct Case {
        const char* file;
        Index index;
        float want, tolerance;
    };
    const Case cases[] = {{"profile_total_totals.txt", CALCTOTL, 45.10f, 0.02f},
                          {"profile_lifted_index.txt", CALCKINDX, 33.5f, 0.02f},
                          {"profile_showalter.txt", CALCSHOW, 7.62f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StoredFields f;
        const auto levels = standard_levels(c.file);
        ASSERT_EQ(levels.size(), 3u);
        for (const auto& [p, v] : levels)
            f.level(p == 500 ? " 500" : p == 700 ? " 700" : " 850", v.first, v.second);
        DiagnosticStatus status;
        const Grid g = index_of(c.index, status);
        ASSERT_EQ(status, kNoFailure);
        EXPECT_NEAR(g[0], c.want, c.tolerance);
    }
}

// One column, one Showalter index: the grid word on a column's 850 and
// 500 hPa values equals the profile analysis' index (the panels') of the
// whole sounding, each test sounding's column in turn.
TEST_F(StabilityTest, ShowalterOfTheGridWordIsThePanelsOnOneColumn) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    for (const std::string& file : nimbo::testing::kSoundings) {
        SCOPED_TRACE(file);
        const SndProf p = nimbo::testing::test_profile(file);
        ASSERT_GT(p.n, 0);
        float ps = 0, t = 0, td = 0, t500 = 0;
        ASSERT_TRUE(showalter_start(p.pres, p.temp, p.dwpt, p.n, ps, t, td, t500));
        ASSERT_EQ(ps, 850);
        float panel = 0;
        SOUNDINGSHOWAL(p.pres, p.temp, p.dwpt, p.n, panel);
        StoredFields f;
        f.level(" 850", t, td);
        f.level(" 500", t500, t500 - 20);
        DiagnosticStatus status;
        const Grid g = index_of(CALCSHOW, status);
        ASSERT_EQ(status, kNoFailure);
        EXPECT_NEAR(g[0], panel, 0.02f);
    }
}

TEST_F(StabilityTest, SweatTermsAndNegativeDewPoint) {
    struct Case {
        float t850, td850, t500, want;
    };
    // Calm winds: TT 48 gives no totals term, TT 60 gives 220 (and 0.2 for
    // the 0.01 K between the kelvin offsets of the stored temperatures and
    // of the index); a negative dew point counts 0 here but its value in
    // the K index.
    const Case cases[] = {
        {20, 8, -10, 12 * 8}, {20, 10, -15, 12 * 10 + 220.2f}, {10, -2, -20.25f, 0}};
    for (const Case& c : cases) {
        StoredFields f;
        f.level(" 850", c.t850, c.td850);
        f.level(" 700", 0, -5);
        f.level(" 500", c.t500, -30);
        for (const char* l : {" 850", " 500"}) {
            f.set("UGRD", l, 0);
            f.set("VGRD", l, 0);
        }
        DiagnosticStatus status;
        const Grid g = index_of(sweat_index, status);
        ASSERT_EQ(status, kNoFailure);
        EXPECT_NEAR(g[0], c.want, 0.05f) << c.t850 << " " << c.td850;
        const Grid k = index_of(CALCKINDX, status);
        EXPECT_NEAR(k[0], c.t850 - c.t500 + c.td850 - 0 + -5, 1E-4);
    }
    // Winds in knots: 10 m/s at 850 (twice) and 20 m/s at 500.
    StoredFields f;
    f.level(" 850", 20, -1);
    f.level(" 500", 0, -30);
    f.set("UGRD", " 850", 6), f.set("VGRD", " 850", 8);
    f.set("UGRD", " 500", 0), f.set("VGRD", " 500", -20);
    DiagnosticStatus status;
    EXPECT_NEAR(index_of(sweat_index, status)[0], (2 * 10 + 20) * 1.9425f, 1E-3);
}

TEST_F(StabilityTest, DewPointFromMixingRatioOrAFailingFetch) {
    StoredFields f;
    f.set("TEMP", " 850", 293.15f);
    f.set("TEMP", " 500", 263.15f);
    // No dew point at 850 hPa, nor a mixing ratio: the index fails and the
    // grid is left as it was.
    DiagnosticStatus status;
    EXPECT_EQ(index_of(CALCTOTL, status), Grid(kPoints, -5.0f));
    EXPECT_EQ(status, handed_on<DiagnosticStatus>(kNotDerived));
    // The mixing ratio and pressure of the level give the dew point.
    f.set("MIXR", " 850", AMIXR(15.0f, 850.0f) / 1000.0f);
    f.set("PRES", " 850", 85000.0f);
    const Grid g = index_of(CALCTOTL, status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_NEAR(g[0], 55.0f, 0.1f); // the inversion stands within 0.05 K
}

TEST_F(StabilityTest, LiftedIndexOfTheLayerOrOfTheSectionLevel) {
    StoredFields f;
    f.level(" 850", 22, 18);
    f.level(" 700", 10, 2);
    f.level(" 500", -12, -30);
    SPCBLK.LVL1 = C4(" 850");
    SPCBLK.LVL2 = C4(" 500");
    DiagnosticStatus status;
    const Grid plan = index_of(CALCLIFT, status);
    ASSERT_EQ(status, kNoFailure);
    // (field evaluation's Celsius is the stored kelvin less 273.16)
    EXPECT_NEAR(plan[0], -12.01f - lifted_parcel(850, 21.99f, 18, 500), 1E-3);
    EXPECT_EQ(SPCBLK.layer_word, LEVL);
    // In a section the parcel starts at the request's level.
    MODBLK.display_kind = 2;
    SPCBLK.LVL = C4(" 700");
    const Grid section = index_of(CALCLIFT, status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_NEAR(section[0], -12.01f - lifted_parcel(700, 9.99f, 2, 500), 1E-3);
    EXPECT_NE(section[0], plan[0]);
}

TEST(StabilityTable, NamesReachTheirRoutineAndCode) {
    EXPECT_EQ(stability_entry(C10("LNDXLY"))->routine, stability_entry(C10("LIFT"))->routine);
    EXPECT_EQ(stability_entry(C10("LFTDX700"))->code, 106);
    EXPECT_EQ(stability_entry(C10("CPOS"))->code, 1);
    EXPECT_EQ(stability_entry(C10("CNEG"))->code, -1);
    EXPECT_EQ(stability_entry(C10("HEML"))->source, StabSource::kLid);
    EXPECT_EQ(stability_entry(C10("DBRCH"))->code, 2);
    EXPECT_FALSE(stability_entry(C10("CPOS1")));
    EXPECT_FALSE(stability_entry(C10("SWTS")));
    EXPECT_EQ(convect_stop(3), ConvectStop::kStart);
    EXPECT_EQ(convect_stop(50), ConvectStop::kFull);
    // Every code once.
    std::map<int, int> seen;
    for (const StabEntry& e : stability_table())
        if (e.routine == StabRoutine::kColumn) ++seen[e.code];
    for (const auto& [code, n] : seen)
        EXPECT_EQ(n, 1) << code;
}

// GETSTAB into slot 2 of a block; slot 1 must stay untouched.
Grid dispatch(const char* name, DiagnosticStatus& status, int32_t nx = atm::kNx,
              int32_t ny = atm::kNy) {
    const std::size_t np = static_cast<std::size_t>(nx * ny);
    Grid block(3 * np, -5.0f);
    status = DiagnosticStatus::from_number(-1);
    WRKNAM.result_word = 7;
    GETSTAB(C10(name), block.data(), 2, nx, ny, SPCBLK.LVL, 0, 0, status);
    EXPECT_EQ(WRKNAM.result_word, 1) << name;
    EXPECT_TRUE(std::all_of(block.begin(), block.begin() + static_cast<long>(np),
                            [](float v) { return v == -5.0f; }));
    return Grid(block.begin() + static_cast<long>(np), block.begin() + 2 * static_cast<long>(np));
}

TEST_F(StabilityTest, NamesWithoutDefinitionAreRefusedBeforeCollecting) {
    for (const char* name : {"SWTS", "SMV3075", "SMV3075U", "SMV3075V", "SMV1585", "SMV1585U",
                             "SMV1585V", "CPOS1", "CNEG1"}) {
        runlog::clear_captured();
        DiagnosticStatus status;
        EXPECT_EQ(dispatch(name, status), Grid(atm::kPoints, -5.0f)) << name;
        EXPECT_EQ(status, kStabilityNotAvailable) << name;
        EXPECT_TRUE(runlog::captured_contains("UNABLE TO CALCULATE PARAMETER - NOT AVAILABLE"));
        EXPECT_FALSE(runlog::captured_contains("GETPARCEL")) << name;
    }
}

TEST_F(StabilityTest, CollectorFailuresLeaveTheGrid) {
    // Three pressure levels and the surface: too few.
    atm::Contents four;
    for (const char* lv : {"1000", " 850", " 700"})
        four.emplace_back("TEMP", lv);
    ASSERT_EQ(atm::open_file(folder_.path(), four).status, 0);
    DiagnosticStatus status;
    EXPECT_EQ(dispatch("CPOS", status), Grid(atm::kPoints, -5.0f));
    EXPECT_EQ(handed_on<ColumnStatus>(status), kColumnTooFewLevels);
    EXPECT_TRUE(runlog::captured_contains("UNABLE TO CALCULATE PARAMETER - NOT ENOUGH LEVELS"));
    EXPECT_TRUE(runlog::captured_contains("CALCULATING CPOS - PLEASE WAIT..."));

    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    std::filesystem::create_directories(folder_.path() / "CURRLEV.DSP" / "x");
    EXPECT_EQ(dispatch("PLCL", status), Grid(atm::kPoints, -5.0f));
    EXPECT_EQ(handed_on<ColumnStatus>(status), kColumnLevelsUnreadable);
    EXPECT_TRUE(runlog::captured_contains("UNABLE TO CALCULATE PARAMETER - UNABLE TO OPEN FILE"));
}

TEST_F(StabilityTest, ColumnsOfTheOpenFile) {
    PCLBLK.parcel = 1;
    DiagnosticStatus status;
    const Grid plcl = dispatch("PLCL", status);
    ASSERT_EQ(status, kNoFailure);
    for (int k = 0; k < atm::kPoints; ++k) {
        EXPECT_GT(plcl[static_cast<std::size_t>(k)], 850.0f) << k;
        EXPECT_LT(plcl[static_cast<std::size_t>(k)], atm::kSurfacePressure) << k;
    }
    // The lifted index at the level after "LFTDX", for that request alone:
    // a sounding analysed afterwards (a view's, the next line's) lifts its
    // parcel to 500 hPa again.
    SndProf profile;
    profile.resize(6);
    profile.pres = {1000, 850, 700, 500, 300, 200};
    profile.temp = {25, 15, 6, -10, -40, -55};
    profile.dwpt = {20, 10, 0, -25, -50, -65};
    const auto lifted_index = [&] {
        SndSlots s{};
        s.fill(kSndMissing);
        s[kPLPL] = 1000, s[kTLPL] = 25, s[kDLPL] = 20;
        std::array<float, 1> bounds{};
        SOUNDINGPARMS(31, profile.pres, profile.temp, profile.dwpt, profile.drct, profile.sped,
                      profile.hght, profile.n, s, bounds);
        return s[kLFTDX];
    };
    const float li500 = lifted_index();
    const Grid at700 = dispatch("LFTDX700", status), at500 = dispatch("LFTDX500", status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_NE(at700, at500);
    dispatch("LFTDX700", status);
    EXPECT_EQ(lifted_index(), li500);
    // The bulk Richardson numbers preset their shear layer.
    for (const auto& [name, top] : {std::pair{"BRCH", 6000}, std::pair{"DBRCH", 9000}}) {
        const Grid brch = dispatch(name, status);
        EXPECT_EQ(status, kNoFailure) << name;
        EXPECT_EQ(SHRBLK.mode, 1);
        EXPECT_EQ(SHRBLK.top, top);
        for (float v : brch) {
            EXPECT_GE(v, 0.0f) << name;
            EXPECT_LE(v, 200.1f) << name;
        }
    }
}

} // namespace

} // namespace stability_test

// Layer-mean wind and lapse rate: the height layers on targets dz apart
// above uneven ground, the pressure layers on the levels, the real OAX
// column, the height step and the refused requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/layer_profile.h"
#include "diagnostics/dynamic/column_fixture.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "sounding/column_profile.h"
#include "support/grid_checks.h"

namespace {

using namespace nimbo;
using nimbo::testing::no_nan_or_inf;
using Grid = std::vector<float>;

constexpr int nx = 3, ny = 2;
const char* const kLevels[] = {"1000", " 925", " 850", " 700", " 500", " 400",
                               " 300", " 250", " 200", " 150", " 100"};
constexpr int kCount = 11;
constexpr float kStep = 750.0f;  // m between levels: the height step
constexpr float kShear = 0.002f; // u per metre above the ground
constexpr float kLapse = 6.5f;   // K/km

float ground(int32_t i, int32_t j) {
    return 100.0f * static_cast<float>(i) + 50.0f * static_cast<float>(j);
}

class LayerProfileTest : public nimbo::testing::ColumnTest {
  protected:
    void SetUp() override {
        grid(nx, ny);
        level_list({std::begin(kLevels), std::end(kLevels)});
        // Uneven ground; level k (1-based) k dz above it everywhere.
        store("HGHT", " SFC", ground);
        store("PRES", " SFC", 1010.0f);
        store("UGRD", " SFC", 0.0f);
        store("VGRD", " SFC", -2.0f);
        store("TEMP", " SFC", 300.0f);
        for (int k = 1; k <= kCount; ++k) {
            const float h = kStep * static_cast<float>(k);
            const char* lv = kLevels[k - 1];
            store("HGHT", lv, [=](int32_t i, int32_t j) { return ground(i, j) + h; });
            store("UGRD", lv, kShear * h);
            store("VGRD", lv, -2.0f);
            store("TEMP", lv, 300.0f - kLapse * h / 1000.0f);
        }
        SPCBLK.LVL = C4(" 500");
        SPCBLK.IFHR = 6;
        GRDSTK.allocate(nx, ny);
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 2;
        runlog::clear_captured();
    }
    ~LayerProfileTest() override { GRDSTK.release(); }

    Grid slot(int k) const { return Grid(GRDSTK.slot(k), GRDSTK.slot(k) + nx * ny); }
    void expect_words_back() const {
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        EXPECT_EQ(SPCBLK.IFHR, 6);
        EXPECT_EQ(WRKNAM.result_word, 1);
        EXPECT_TRUE(std::all_of(GRDSTK.slot(1), GRDSTK.slot(2), [](float v) { return v == -7; }));
    }
    Grid wind(const std::string& word, const std::string& layer, Status& iret) {
        int16_t nslot = GRDSTK.count;
        CALCMNWND(GRDSTK, nslot, word, layer, iret);
        GRDSTK.count = nslot;
        expect_words_back();
        return slot(2);
    }
    Grid lapse(const std::string& word, const std::string& layer, Status& iret) {
        CALCLAPSE(GRDSTK, GRDSTK.count, word, layer, iret);
        expect_words_back();
        EXPECT_EQ(GRDSTK.count, 2);
        return slot(2);
    }
};

void expect_all(const Grid& g, float want, float tolerance) {
    EXPECT_TRUE(no_nan_or_inf(g));
    for (float v : g)
        EXPECT_NEAR(v, want, tolerance);
}

TEST_F(LayerProfileTest, MeanWindOfHeightAndPressureLayers) {
    Status iret = Status::from_number(-1);
    // 0, 750, ... 6000 m: nine targets, the ground's u of 0 at the first.
    expect_all(wind("MWNDHU", "0-6", iret), kShear * 3000.0f, 1e-4f);
    EXPECT_EQ(iret, kNoFailure);
    EXPECT_EQ(GRDSTK.count, 2);
    EXPECT_TRUE(runlog::captured_contains("CALCMNWND: LEVEL =  850"));
    expect_all(wind("MWNDHV", "0-6", iret), -2.0f, 1e-5f);
    // 850, 700 and 500 hPa: 2250, 3000 and 3750 m.
    expect_all(wind("MWNDPU", "850-500", iret), kShear * 3000.0f, 1e-4f);

    // The vector form leaves one grid more.
    wind("MWNDH", "1-3", iret);
    EXPECT_EQ(iret, kNoFailure);
    EXPECT_EQ(GRDSTK.count, 3);
    expect_all(slot(2), kShear * 2250.0f, 1e-4f);
    expect_all(slot(3), -2.0f, 1e-5f);
}

TEST_F(LayerProfileTest, MeanWindGaps) {
    Status iret = Status::from_number(-1);
    // No u at 500 hPa: the target on it (3750 m) has none; 3000 and 4500 m
    // are left.
    remove("UGRD", " 500");
    expect_all(wind("MWNDHU", "3-5", iret), kShear * 3750.0f, 1e-4f);
    EXPECT_EQ(iret, kNoFailure);
    // A layer above the column's top has no mean.
    expect_all(wind("MWNDHU", "20-30", iret), GMISS, 0);
    expect_all(wind("MWNDPU", "90-50", iret), GMISS, 0);
    // No u at any level: the fetch's status.
    for (const char* lv : kLevels)
        remove("UGRD", lv);
    wind("MWNDPU", "850-500", iret);
    EXPECT_EQ(iret, handed_on<Status>(kFieldNotFound));
}

TEST_F(LayerProfileTest, LapseRateOfHeightAndPressureLayers) {
    Status iret = Status::from_number(-1);
    expect_all(lapse("LAPSH", "0-3", iret), kLapse, 0.01f);
    EXPECT_EQ(iret, kNoFailure);
    EXPECT_TRUE(runlog::captured_contains("CALCLAPSE: LEVEL = 1000"));
    expect_all(lapse("LAPSP", "850-500", iret), kLapse, 0.01f);
    // Bottom and top on one target or level, or above the column.
    expect_all(lapse("LAPSH", "1-1", iret), GMISS, 0);
    expect_all(lapse("LAPSP", "870-850", iret), GMISS, 0);
    expect_all(lapse("LAPSH", "3-20", iret), GMISS, 0);
    EXPECT_EQ(iret, kNoFailure);
}

// Requests refused with status 1, the slots missing and the words back.
TEST_F(LayerProfileTest, Refusals) {
    struct Case {
        const char* label;
        const char* word;
        const char* layer;
        const char* line;
    };
    const Case cases[] = {
        {"not an integer", "MWNDHU", "0-x", " ****INVALID LAYER: 0-x"},
        {"no dash", "LAPSH", "06", " ****INVALID LAYER: 06"},
        {"a letter other than H or P", "MWNDXU", "0-6", " ****INVALID LAYER: MWNDXU"},
        {"a lapse letter other than H or P", "LAPSQ", "0-6", " ****INVALID LAYER: LAPSQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        Status iret;
        const Grid g =
            c.word[0] == 'M' ? wind(c.word, c.layer, iret) : lapse(c.word, c.layer, iret);
        EXPECT_EQ(iret, kLevelDiagnosticRefused);
        EXPECT_EQ(GRDSTK.count, 2);
        expect_all(g, GMISS, 0);
        EXPECT_TRUE(runlog::captured_contains(c.line));
    }
    // The level list cannot be read.
    SetUp();
    std::remove(resolve("CURRLEV.DSP").c_str());
    Status iret;
    expect_all(wind("MWNDHU", "0-6", iret), GMISS, 0);
    EXPECT_EQ(iret, kLevelListUnreadable);
    EXPECT_TRUE(runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
}

TEST_F(LayerProfileTest, HeightStep) {
    Status iret = Status::from_number(-1);
    // No height at the grid centre's upper middle level: the first point in
    // row order that has one gives the step (the centre's column goes from
    // 700 to 400 hPa there).
    store("HGHT", " 500",
          [](int32_t i, int32_t j) { return i == 1 && j == 1 ? GMISS : ground(i, j) + 5 * kStep; });
    expect_all(lapse("LAPSH", "0-3", iret), kLapse, 0.01f);
    EXPECT_EQ(iret, kNoFailure);
    // Two levels of one height everywhere: none.
    store("HGHT", " 700", 4500.0f);
    store("HGHT", " 500", 4500.0f);
    expect_all(lapse("LAPSH", "0-3", iret), GMISS, 0);
    EXPECT_EQ(iret, kLevelDiagnosticRefused);
    EXPECT_TRUE(runlog::captured_contains(" ****UNABLE TO FIND A HEIGHT STEP"));
}

// The OAX sounding's whole-hPa levels as the column of every point, the
// ground at its first level (350 m).
TEST_F(LayerProfileTest, OaxColumn) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const SndProf oax = nimbo::testing::test_profile("sharppy/14061619.OAX");
    ASSERT_GT(oax.n, 20);
    std::vector<std::string> codes;
    int last = 100000;
    for (int32_t k = 0; k < oax.n; ++k) {
        const int whole = static_cast<int>(oax.pres[k]);
        if (whole >= last || !snd_valid(oax.temp[k]) || !snd_valid(oax.hght[k])) continue;
        last = whole;
        char code[8];
        std::snprintf(code, sizeof code, "%4d", whole);
        codes.push_back(code);
        store("HGHT", code, oax.hght[k]);
        store("TEMP", code, oax.temp[k] + 273.16f);
        if (codes.size() == 1) {
            store("HGHT", " SFC", oax.hght[k]);
            store("TEMP", " SFC", oax.temp[k] + 273.16f);
            store("PRES", " SFC", oax.pres[k]);
        }
    }
    level_list(codes);
    Status iret = Status::from_number(-1);
    expect_all(lapse("LAPSP", "850-500", iret), 7.36f, 0.02f);
    expect_all(lapse("LAPSP", "700-500", iret), 8.40f, 0.02f);
    expect_all(lapse("LAPSH", "0-3", iret), 5.82f, 0.3f);
    EXPECT_EQ(iret, kNoFailure);
}

} // namespace

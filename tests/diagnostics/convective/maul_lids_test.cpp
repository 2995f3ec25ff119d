// Moist absolutely unstable layers and lid strength on columns of made-up
// levels: which run or lid counts, the bands, the ground and the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/lids.h"
#include "diagnostics/convective/maul.h"
#include "diagnostics/convective/stack_column.h"
#include "kit/runlog.h"

namespace maul_lids_test {

namespace {

using namespace nimbo;
using Grid = std::vector<float>;

constexpr int nx = 2, ny = 2;

std::string code(int p) {
    return C4(std::to_string(p)).right_justified().str();
}

class LevelDiagnosticTest : public nimbo::testing::StackColumnTest {
  protected:
    void SetUp() override { start(nx, ny); }
    void levels(const std::vector<int>& pressures) {
        std::vector<std::string> codes;
        for (int p : pressures)
            codes.push_back(code(p));
        level_list(codes);
    }
    // The word's grid; every point must agree.
    template <class Routine> float run(Routine routine, const std::string& word, Status& iret) {
        const Grid g = stacked(routine, word, iret);
        EXPECT_TRUE(std::all_of(g.begin(), g.end(), [&](float v) { return v == g[0]; }));
        return g[0];
    }
};

// Levels 25 hPa and 250 m apart from 1000 hPa up to 200 hPa; theta-e rises
// 3 K/km except where a run of levels makes it fall 4 K/km.
class MaulTest : public LevelDiagnosticTest {
  protected:
    void SetUp() override {
        LevelDiagnosticTest::SetUp();
        std::vector<int> p;
        for (int q = 1000; q >= 200; q -= 25)
            p.push_back(q);
        levels(p);
        pressures_ = p;
        store("PRES", " SFC", 1010.0f);
    }
    // theta-e falls from level `top_of_rise` for `falling` layers; `rh` at
    // the levels of the fall's inside, 90 % elsewhere.
    void column(int top_of_rise, int falling, const std::vector<float>& rh) {
        float te = 320.0f;
        int inside = 0;
        for (std::size_t k = 0; k < pressures_.size(); ++k) {
            const int p = pressures_[k];
            if (k > 0) {
                const bool falls = p < top_of_rise && p >= top_of_rise - 25 * falling;
                te += falls ? -1.0f : 0.75f;
            }
            const bool qualifies = p < top_of_rise && p > top_of_rise - 25 * falling;
            const float h =
                qualifies && inside < static_cast<int>(rh.size()) ? rh[inside++] : 90.0f;
            store("HGHT", code(p), 250.0f * static_cast<float>(k));
            store("THTE", code(p), te);
            store("RELH", code(p), h);
        }
    }
    std::vector<int> pressures_;
};

TEST_F(MaulTest, Runs) {
    struct Case {
        const char* label;
        const char* word;
        int top_of_rise, falling;
        std::vector<float> rh;
        float psfc;
        float want;
    };
    // A fall over five layers from 900 hPa: MAUL rates at 875..800 only.
    const Case cases[] = {
        {"humid enough: the base at the first level", "MAUL", 900, 5, {60, 55, 50, 45}, 1010, 875},
        {"mean humidity 47.5 %: none", "MAUL", 900, 5, {40, 45, 50, 55}, 1010, GMISS},
        {"weak: the run starts at 900 hPa", "WKMAUL", 900, 5, {40, 45, 50, 55}, 1010, 900},
        {"a run ending at 400 hPa is examined", "MAUL", 500, 5, {60, 60, 60, 60}, 1010, 475},
        {"one ending above 400 hPa is not", "MAUL", 475, 5, {60, 60, 60, 60}, 1010, GMISS},
        {"a run partly below the ground is too shallow",
         "MAUL",
         1000,
         5,
         {60, 60, 60, 60},
         960,
         GMISS},
        {"another word stores nothing", "MAULX", 900, 5, {60, 55, 50, 45}, 1010, GMISS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        column(c.top_of_rise, c.falling, c.rh);
        store("PRES", " SFC", c.psfc);
        Status iret = Status::from_number(-1);
        EXPECT_EQ(run(CALCMAUL, c.word, iret), c.want);
        EXPECT_EQ(iret, kNoFailure);
    }
    EXPECT_TRUE(runlog::captured_contains("CALCMAUL: LEVEL =  875"));
}

TEST_F(MaulTest, MissingInputsBreakTheRun) {
    column(900, 5, {60, 55, 50, 45});
    store("RELH", " 825", GMISS);
    Status iret = Status::from_number(-1);
    EXPECT_EQ(run(CALCMAUL, "MAUL", iret), GMISS);
    // No humidity at any level: the fetch's status.
    for (int p : pressures_)
        remove("RELH", code(p));
    run(CALCMAUL, "MAUL", iret);
    EXPECT_EQ(iret, handed_on<Status>(kFieldNotFound));
}

// Levels 1000 to 400 hPa every 50 hPa (and 350 hPa, never read).
const std::vector<int> kLidLevels = {1000, 950, 900, 850, 800, 750, 700,
                                     650,  600, 550, 500, 450, 400, 350};
// Lids at 700 hPa (28 C) and 550 hPa (25 C), and a weaker one at 750 hPa.
const std::vector<float> kTwoLids = {20, 19, 18, 17, 16, 15, 28, 29, 18, 25, 26, 17, 16, 40};

class LidsTest : public LevelDiagnosticTest {
  protected:
    void SetUp() override {
        LevelDiagnosticTest::SetUp();
        levels(kLidLevels);
        store("PRES", " SFC", 1010.0f);
        store("THTW", "  2M", 21.0f);
        column(kTwoLids);
    }
    void column(const std::vector<float>& tw, float add = 0) {
        for (std::size_t k = 0; k < kLidLevels.size(); ++k)
            store("THTW", code(kLidLevels[k]), tw[k] + add);
    }
};

TEST_F(LidsTest, AllWordsOnTwoLids) {
    struct Case {
        const char* word;
        float want, want_warm; // the column as it is, and 280 K warmer
    };
    const float m = GMISS;
    // 700 hPa: 28 - (16+15+28+29+18)/5; 550 hPa: 25 - (29+18+25+26+17)/5.
    const Case cases[] = {
        {"LIDS", 700, 700},        {"LIDSDT", 6.8f, 6.8f}, {"LIDSLOW", 700, 700},
        {"LIDSDTLOW", 6.8f, 6.8f}, {"LIDSHIGH", 550, 550}, {"LIDSDTHIGH", 2, 2},
        {"SWBPTMAX", 28, m},       {"SWBPTMAXLO", 28, m},  {"SWBPTMAXHI", 25, m},
        {"LIDVALUE", 7, 7},        {"LIDVALUELO", 7, 7},   {"LIDVALUEHI", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Status iret = Status::from_number(-1);
        column(kTwoLids);
        store("THTW", "  2M", 21.0f);
        EXPECT_NEAR(run(CALCLIDS, c.word, iret), c.want, 1e-4f);
        EXPECT_EQ(iret, kNoFailure);
        column(kTwoLids, 280);
        store("THTW", "  2M", 301.0f);
        EXPECT_NEAR(run(CALCLIDS, c.word, iret), c.want_warm, 1e-4f);
    }
    EXPECT_TRUE(runlog::captured_contains("CALCLIDS: LEVEL =  350"));
}

TEST_F(LidsTest, GroundAndEmptyColumns) {
    Status iret = Status::from_number(-1);
    // A lid at 950 hPa has the 1000 hPa level below it only where the
    // surface pressure exceeds 1000 hPa.
    column({20, 30, 31, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5});
    EXPECT_EQ(run(CALCLIDS, "LIDS", iret), 950);
    store("PRES", " SFC", 1000.0f);
    EXPECT_EQ(run(CALCLIDS, "LIDS", iret), GMISS);
    // theta-w falling everywhere: no word has a value.
    column({20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7});
    store("PRES", " SFC", 1010.0f);
    for (const char* w :
         {"LIDS", "LIDSDT", "LIDSLOW", "LIDSDTLOW", "LIDSHIGH", "LIDSDTHIGH", "SWBPTMAX",
          "SWBPTMAXLO", "SWBPTMAXHI", "LIDVALUE", "LIDVALUELO", "LIDVALUEHI"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(run(CALCLIDS, w, iret), GMISS);
    }
    // The surface theta-w from the next near-surface level that has one;
    // none at all leaves the difference missing.
    column(kTwoLids);
    remove("THTW", "  2M");
    store("THTW", "B015", 20.0f);
    EXPECT_NEAR(run(CALCLIDS, "LIDVALUE", iret), 8, 1e-4f);
    remove("THTW", "B015");
    EXPECT_EQ(run(CALCLIDS, "LIDVALUE", iret), GMISS);
    EXPECT_EQ(run(CALCLIDS, "LIDSX", iret), GMISS);
    EXPECT_EQ(iret, kNoFailure);
}

} // namespace

} // namespace maul_lids_test

// Masks: the fold of a group's grid into the mask, the threshold words of
// the mask walk, the processor's cut at the mask word, and mask lines on
// the sample checked point by point against the fields fetched alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "command/diagnostic_routines.h"
#include "command/draw_routes.h"
#include "command/mask_executor.h"
#include "command/mask_grid.h"
#include "command/operand_words.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "recording_processor.h"
#include "sample_line_test.h"
#include "shell/records.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

constexpr float kMissing = 9.9e31f;
constexpr int32_t T = kMaskTrue, F = kMaskFalse;

using MaskGridTest = nimbo::testing::NimboTest;

// A 3x3 grid with one missing point and one that is no number, cut at
// 3..6: the points of 3, 4, 5 and 6 are in range (the bounds themselves
// stay), the rest not, and both become missing.
TEST_F(MaskGridTest, FoldsTheRangeByTheSwitchAndTheCombinationWord) {
    struct Case {
        bool positive, negative;
        const char* word;
        int32_t in_range; // the value the points of 3..6 take; 1 unchanged
    };
    const Case cases[] = {
        {true, false, "AND", T},  {true, false, "OR", T},  {true, false, "NOT", F},
        {false, true, "AND", F},  {false, true, "OR", F},  {false, true, "NOT", T},
        {false, false, "AND", 1}, {true, false, "XOR", 1},
    };
    const std::vector<int32_t> start{T, F, T, F, T, F, T, F, T};
    for (const Case& c : cases) {
        std::vector<float> grid{1, 2, 3, 4, 5, 6, 7, std::nanf(""), kMissing};
        MaskGrid mask;
        mask.allocate(3, 3);
        mask.values = start;
        MSKBLK.lower = 3;
        MSKBLK.upper = 6;
        LineStatus st = kGroupDrewNothing; // left as it is
        MAKEMASK(grid.data(), mask, C4(c.word), c.positive, c.negative, 3, 3, st);
        EXPECT_EQ(st, kGroupDrewNothing);
        std::vector<int32_t> expected = start;
        if (c.in_range != 1)
            for (int k = 2; k <= 5; ++k)
                expected[k] = c.in_range;
        EXPECT_EQ(mask.values, expected) << c.word << c.positive << c.negative;
        EXPECT_EQ(grid, (std::vector<float>{kMissing, kMissing, 3, 4, 5, 6, kMissing, kMissing,
                                            kMissing}));
    }
}

TEST_F(MaskGridTest, NeverWritesPastTheMasksOwnSize) {
    std::vector<float> grid(12, 1.0f);
    MaskGrid mask;
    mask.allocate(2, 3);
    mask.values.push_back(7); // a guard value just past the six points
    mask.values.resize(6);
    LineStatus st;
    MAKEMASK(grid.data(), mask, C4("OR"), true, false, 4, 3, st);
    EXPECT_EQ(mask.values, std::vector<int32_t>(6, T));
}

// The drivers' rule: the mask applies once, only at its own size.
TEST_F(MaskGridTest, ApplyingNeedsTheSizeOfTheDrawnGrid) {
    const std::vector<int32_t> mask{T, F, T, F};
    std::vector<float> u{1, 2, 3, 4}, v{5, 6, 7, 8};
    MSKBLK.positive = true;
    apply_mask(mask, 4, u.data(), v.data());
    EXPECT_EQ(u, (std::vector<float>{1, kMissing, 3, kMissing}));
    EXPECT_EQ(v, (std::vector<float>{5, kMissing, 7, kMissing}));
    EXPECT_FALSE(MSKBLK.positive);

    std::vector<float> g{1, 2, 3};
    MSKBLK.negative = true;
    apply_mask(mask, 3, g.data());
    EXPECT_EQ(g, (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(runlog::captured_contains("MASK SIZE DOES NOT FIT - NOT APPLIED"));
    EXPECT_FALSE(MSKBLK.negative);
    apply_mask(mask, 4, g.data()); // switches off: nothing happens
    EXPECT_EQ(g, (std::vector<float>{1, 2, 3}));
}

// The range words set the mask's thresholds in the mask walk and leave
// the drawing's value range alone.
TEST_F(MaskGridTest, RangeWordsSetTheThresholds) {
    struct Case {
        std::vector<const char*> words;
        float lower, upper;
    };
    const Case cases[] = {
        {{"GRTN", "0"}, 0.0f, 9.0e31f},         {{"GRTN", "5"}, 5.00001f, 9.0e31f},
        {{"LSTN", "0"}, -9.0e31f, 0.0f},        {{"LSTN", "5"}, -9.0e31f, 4.99999f},
        {{"GTNE", "2"}, 2.0f, 9.0e31f},         {{"LTNE", "-2"}, -9.0e31f, -2.0f},
        {{"GTLT", "70", "100"}, 70.0f, 100.0f},
    };
    GrdStk stack;
    stack.allocate(3, 3);
    for (const Case& c : cases) {
        MSKBLK.lower = -9.0e31f;
        MSKBLK.upper = 9.0e31f;
        std::vector<C10> words;
        for (const char* w : c.words)
            words.emplace_back(w);
        OperandCall call{stack, words, static_cast<int32_t>(words.size())};
        call.mask = true;
        EXPECT_EQ(numeric_argument(call), Operand::kDone) << c.words[0];
        EXPECT_EQ(MSKBLK.lower, c.lower) << c.words[0] << c.words[1];
        EXPECT_EQ(MSKBLK.upper, c.upper) << c.words[0] << c.words[1];
    }
    EXPECT_EQ(PNLBLK.contour_low, -9.0e31f);
    EXPECT_EQ(PNLBLK.contour_high, 9.0e31f);
    // A limit that is no number is refused, the thresholds left as they were.
    MSKBLK.lower = -9.0e31f;
    std::vector<C10> bad{C10("GTNE"), C10("1.2.3")};
    OperandCall refused{stack, bad, 2};
    refused.mask = true;
    EXPECT_EQ(numeric_argument(refused), Operand::kFailed);
    EXPECT_EQ(MSKBLK.lower, -9.0e31f);

    // "GRTN 0" keeps 0, "GRTN 5" does not keep 5.
    MaskGrid mask;
    mask.allocate(3, 1);
    std::vector<float> grid{-1, 0, 5};
    MSKBLK = {true, false, 0.0f, 9.0e31f};
    LineStatus st;
    MAKEMASK(grid.data(), mask, C4("AND"), true, false, 3, 1, st);
    EXPECT_EQ(mask.values, (std::vector<int32_t>{F, T, T}));
    mask.allocate(3, 1);
    grid = {-1, 0, 5};
    MSKBLK.lower = 5.00001f;
    MAKEMASK(grid.data(), mask, C4("AND"), true, false, 3, 1, st);
    EXPECT_EQ(mask.values, (std::vector<int32_t>{F, F, F}));
}

// The processor's cut, with an executor that only records the groups.
using MaskLineTest = nimbo::testing::RecordingProcessorTest;

TEST_F(MaskLineTest, TheLineRunsAgainWithThePartBeforeTheMaskWord) {
    bool held = false, switched = false;
    set_group_executor([&](GroupCall& call) {
        groups.push_back(call.words[0].trimmed());
        held = PNLBLK.overlay_hold;
        switched = MSKBLK.negative;
        call.status = kNoFailure;
    });
    GRDHDR.nx = GRDHDR.ny = 2;
    EXPECT_EQ(run("temp negmask () & ()"), kNoFailure);
    EXPECT_EQ(groups, std::vector<std::string>{"TEMP"});
    EXPECT_TRUE(held);
    EXPECT_TRUE(switched);
    EXPECT_FALSE(MSKBLK.negative); // released with the line
    EXPECT_FALSE(PNLBLK.overlay_hold);

    // Two mask words: three starts, the third with the longer prompt.
    groups.clear();
    EXPECT_EQ(run("HGHT NEGMASK () POSMASK ()"), kNoFailure);
    EXPECT_EQ(groups, std::vector<std::string>{"HGHT"});
    EXPECT_TRUE(
        runlog::captured_contains("INPUT 4 CHARACTER COMMANDS AND DELIMITERS,  MENU,  OR  EXIT"));
    std::ifstream out(resolve("CMDS.OUT"));
    std::vector<std::string> records;
    for (std::string s; std::getline(out, s);)
        records.push_back(s.substr(0, 30));
    ASSERT_EQ(records.size(), 5u); // two of the first line, three of this one
    EXPECT_EQ(records[2].substr(0, 7), "HGHT   ");
    EXPECT_EQ(records[2].substr(10, 8), " NEGMASK");
    EXPECT_EQ(records[3].substr(10, 8), " NEGMASK");
    EXPECT_EQ(records[4], "HGHT" + std::string(26, ' '));
}

TEST_F(MaskLineTest, AMacroLineIsCutAgainAndItsMaskEndsWithIt) {
    std::vector<bool> masked;
    set_group_executor([&](GroupCall& call) {
        groups.push_back(call.words[0].trimmed());
        masked.push_back(MSKBLK.positive);
        call.status = kNoFailure;
    });
    folder_.write("MACROS\\MSK.CMD", "MAP POSMASK ()\nTEMP POSMASK ()\nHGHT\n");
    EXPECT_EQ(run("MSK."), kNoFailure);
    EXPECT_EQ(groups, (std::vector<std::string>{"MAP", "TEMP", "HGHT"}));
    EXPECT_EQ(masked, (std::vector<bool>{true, true, false}));
}

TEST_F(MaskLineTest, AMaskGroupOfMoreThanFiftyWordsSaysWhyAndBuildsNothing) {
    FakeClock clock;
    set_clock(&clock);
    set_group_executor([&](GroupCall& call) {
        groups.push_back(call.words[0].trimmed());
        call.status = kNoFailure;
    });
    GRDHDR.nx = GRDHDR.ny = 2;
    std::string line = "TEMP POSMASK (";
    for (int k = 0; k < 51; ++k)
        line += "HGHT ";
    nimbo::ignore_status(run((line + ")").c_str()));
    EXPECT_TRUE(runlog::captured_contains("MASK GROUP TOO LONG - AT MOST 50 WORDS; IT HAS 51"));
    EXPECT_EQ(groups, std::vector<std::string>{"TEMP"});
    set_clock(nullptr);
}

// Mask lines on the sample: the grid the scalar driver drew, masked in
// place in its stack slot, against the fields fetched alone.
class MaskSampleTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        SampleLineTest::SetUp();
        relh = field("RELH");
        temp = field("TEMP");
        ASSERT_FALSE(relh.empty());
        // Every drawing the line makes, as the driver left its grid.
        DrawRoutes& r = draw_routes();
        r.doqcon = [this, real = r.doqcon](float* grid, int32_t& nx, int32_t& ny,
                                           std::span<const int32_t> mask, const C8& value,
                                           const C8& extremes, char view) {
            real(grid, nx, ny, mask, value, extremes, view);
            drawn.emplace_back(grid, grid + static_cast<std::size_t>(nx) * ny);
        };
    }
    void TearDown() override { draw_routes() = DrawRoutes::standard(); }

    std::vector<float> field(const char* name) {
        EXPECT_EQ(run(name), kNoFailure) << name;
        return {GRDSTK.slot(1), GRDSTK.slot(1) + GRDSTK.points()};
    }
    static std::vector<bool> in(const std::vector<float>& g, float lo, float hi) {
        std::vector<bool> r(g.size());
        for (std::size_t k = 0; k < g.size(); ++k)
            r[k] = g[k] < 1.0e25f && g[k] >= lo && g[k] <= hi;
        return r;
    }
    // The last drawing is TEMP where `keep`, missing elsewhere.
    void expect_drawn(const std::vector<bool>& keep) {
        ASSERT_FALSE(drawn.empty());
        const std::vector<float>& g = drawn.back();
        ASSERT_EQ(g.size(), temp.size());
        std::size_t kept = 0, mismatched = 0;
        for (std::size_t k = 0; k < g.size(); ++k) {
            kept += keep[k];
            mismatched += g[k] != (keep[k] ? temp[k] : kMissing);
        }
        EXPECT_EQ(mismatched, 0u);
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, g.size());
    }

    std::vector<float> relh, temp;
    std::vector<std::vector<float>> drawn;
};

TEST_F(MaskSampleTest, PositiveAndNegativeMasksAreComplements) {
    const std::vector<bool> moist = in(relh, 70, 100);
    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100)"), kNoFailure);
    expect_drawn(moist);
    ASSERT_EQ(drawn.back(), std::vector<float>(GRDSTK.slot(1), GRDSTK.slot(1) + GRDSTK.points()));
    EXPECT_FALSE(MSKBLK.positive);

    std::vector<bool> dry = moist;
    dry.flip();
    ASSERT_EQ(run("TEMP NEGMASK (RELH GTLT 70 100)"), kNoFailure);
    expect_drawn(dry);
}

TEST_F(MaskSampleTest, GroupsCombineByTheirWords) {
    const std::vector<bool> moist = in(relh, 70, 100), cold = in(temp, -30, -20);
    std::vector<bool> either(moist.size()), moist_not_cold(moist.size());
    for (std::size_t k = 0; k < moist.size(); ++k) {
        either[k] = moist[k] || cold[k];
        moist_not_cold[k] = moist[k] && !cold[k];
    }
    ASSERT_NE(either, moist);
    ASSERT_NE(moist_not_cold, moist);

    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100) OR (TEMP GTLT -30 -20)"), kNoFailure);
    expect_drawn(either);
    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100) AND (TEMP GTLT -30 -20)"), kNoFailure);
    expect_drawn(either);
    EXPECT_TRUE(runlog::captured_contains("MASK: AND ACTS AS OR"));
    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100) NOT (TEMP GTLT -30 -20) OR"), kNoFailure);
    expect_drawn(moist_not_cold);
    // An "&" inside a group folds both overlays in.
    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100 & TEMP GTLT -30 -20)"), kNoFailure);
    expect_drawn(either);
    // Without a word between them the second group is lost.
    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100) (TEMP GTLT -30 -20)"), kNoFailure);
    expect_drawn(moist);
    EXPECT_TRUE(runlog::captured_contains("MASK GROUP LOST - NO COMBINATION WORD"));
    // A pair leaves the mask as it was.
    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100) OR (UGRD VGRD)"), kNoFailure);
    expect_drawn(moist);
    // So does the thickness wind's vector: "PVCT" reaches its routine and
    // is no potential-vorticity level.
    DiagnosticRoutines& d = diagnostic_routines();
    const DiagnosticRoutines saved = d;
    std::vector<int16_t> modes;
    d.qfvector = [&modes, real = d.qfvector](GrdStk& g, int16_t mode, DiagnosticStatus& st) {
        modes.push_back(mode);
        real(g, mode, st);
    };
    ASSERT_EQ(run("TEMP POSMASK (RELH GTLT 70 100) OR (PVCT)"), kNoFailure);
    d = saved;
    expect_drawn(moist);
    EXPECT_EQ(modes, std::vector<int16_t>{19});
    EXPECT_EQ(SPCBLK.LVL, " 500");
}

TEST_F(MaskSampleTest, AFailingGroupKeepsTheMaskBuiltSoFar) {
    MaskGrid mask;
    mask.allocate(GRDHDR.nx, GRDHDR.ny);
    C555 text("POSMASK (RELH GTLT 70 100) OR (XYZQ) OR (TEMP)");
    int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
    LineStatus status;
    MASKDOIT(text, mask, nx, ny, status);
    EXPECT_EQ(status, kGroupDrewNothing);
    EXPECT_TRUE(MSKBLK.positive);
    EXPECT_EQ(MSKBLK.lower, -9.0e31f);
    const std::vector<bool> moist = in(relh, 70, 100);
    for (std::size_t k = 0; k < moist.size(); ++k)
        ASSERT_EQ(mask.values[k], moist[k] ? T : F) << k;

    // Too many groups or grids: the failure path, the mask unchanged.
    std::string many = "POSMASK";
    for (int k = 0; k < 51; ++k)
        many += " (RELH) OR";
    text = C555(many);
    mask.allocate(GRDHDR.nx, GRDHDR.ny);
    MASKDOIT(text, mask, nx, ny, status);
    EXPECT_EQ(status, kGroupDrewNothing);
    EXPECT_TRUE(runlog::captured_contains("MASK TOO LONG"));
    text = C555("POSMASK (RELH RELH RELH RELH RELH RELH RELH RELH RELH RELH RELH)");
    MASKDOIT(text, mask, nx, ny, status);
    EXPECT_EQ(status, kGroupDrewNothing);
    EXPECT_TRUE(runlog::captured_contains("TOO MANY GRIDS"));
    EXPECT_EQ(mask.values, std::vector<int32_t>(mask.values.size(), F));
    EXPECT_EQ(nx, GRDHDR.nx);
}

// The mask blanks the first drawing of the line only: the last group, and
// never a later line of a macro.
TEST_F(MaskSampleTest, OnlyTheFirstDrawingIsMasked) {
    const std::vector<bool> moist = in(relh, 70, 100);
    const std::vector<float> hght = field("HGHT");
    drawn.clear();
    ASSERT_EQ(run("TEMP & HGHT POSMASK (RELH GTLT 70 100)"), kNoFailure);
    ASSERT_EQ(drawn.size(), 2u);
    for (std::size_t k = 0; k < moist.size(); ++k)
        ASSERT_EQ(drawn[0][k], moist[k] ? hght[k] : kMissing) << k;
    EXPECT_EQ(drawn[1], temp);

    folder_.write("MACROS\\MSK.CMD", "MAP POSMASK (RELH GTLT 70 100)\nTEMP\n");
    drawn.clear();
    ASSERT_EQ(run("MSK."), kNoFailure);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], temp);
}

} // namespace

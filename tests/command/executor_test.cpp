#include "command/executor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/draw_routes.h"
#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "sample_line_test.h"
#include "setup/user_files.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

// Groups run through the processor and the executor on the sample file.
class ExecutorTest : public nimbo::testing::SampleLineTest {
  protected:
    const float* slot(int k) { return GRDSTK.slot(k); }
};

// The hour range (FHRS) of a newly opened file is the hours it holds.
TEST_F(ExecutorTest, OpeningAFileShowsTheSpecificationLine) {
    const std::string shown = status_bar_text(1);
    EXPECT_TRUE(shown.starts_with("LEVEL= 500 LAYER=    /     FHR=  12 FHRS=   0/  24  FIL= 1 "))
        << shown;
    EXPECT_NE(shown.find("MODEL=SMPA  12 DEC 2026 P/"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" SAMPLE.PGD"), std::string::npos) << shown;
}

TEST_F(ExecutorTest, AFileWordAmongOthersHoldsTheStatusBar) {
    struct Case {
        const char* line;
        bool holds;
    };
    const Case cases[] = {
        {"TEMP FI+1", true},  {"FIL3 TEMP", true},  {"SFIL HGHT", true},
        {"TEMP FI-2", true},  {"FI+1", false},      {"SFIL", false},
        {"TEMP FI12", false}, {"TEMP HGHT", false}, {"TEMP & FILA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WordList l;
        int32_t count = 0;
        CONVSTRG2CMD(C555(c.line), l.words, l.delims, count);
        EXPECT_EQ(holds_status_bar(l), c.holds);
    }
    // The hold is gone when the executor returns; file 2 is not open, so the
    // group ends with the opener's status and file 1 stays current.
    EXPECT_NE(run("TEMP FI+1"), kNoFailure);
    EXPECT_EQ(SBHOLD, 0);
    EXPECT_EQ(FILBLK.current_file, 1);
}

TEST_F(ExecutorTest, OperatorsConsumeTheOperandsStackedAfterThem) {
    EXPECT_EQ(run("ADVT TEMP WIND"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 1); // u, v and T became one grid
    EXPECT_EQ(WRKNAM.name(1), "ADVT");

    EXPECT_EQ(run("UGRD VGRD"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 2);
    EXPECT_EQ(run("TEMP HGHT OMEG"), kNoFailure); // three grids: nothing is drawn, no failure
    EXPECT_EQ(EXCBLK.previous_count, 3);
}

TEST_F(ExecutorTest, AnUnknownWordEndsTheGroupBeforeTheWordsToItsLeft) {
    runlog::clear_captured();
    EXPECT_EQ(run("DUMP XYZQ TEMP"), kGroupDrewNothing);
    EXPECT_EQ(EXCBLK.previous_count, 0);
    EXPECT_FALSE(EXCBLK.dump); // "DUMP", left of the failure, never ran
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "GRIDS.OUT"));
    // An operator short of operands fails the same way.
    EXPECT_EQ(run("ADVT TEMP"), kGroupDrewNothing);
}

TEST_F(ExecutorTest, LastTakesUpTheGridsOfTheGroupBefore) {
    ASSERT_EQ(run("TEMP"), kNoFailure);
    const float first = slot(1)[100];
    GRDSTK.slot(1)[100] = -1.0f; // "LAST" must not fetch again
    EXPECT_EQ(run("LAST"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 1);
    EXPECT_EQ(slot(1)[100], -1.0f);
    EXPECT_NE(first, -1.0f);
}

TEST_F(ExecutorTest, PressureWordsJoinIntoPmsl) {
    ASSERT_EQ(run("PMSL"), kNoFailure);
    const std::vector<float> pmsl(slot(1), slot(1) + GRDSTK.points());
    ASSERT_EQ(run("PRES MMSL"), kNoFailure);
    EXPECT_EQ(std::vector<float>(slot(1), slot(1) + GRDSTK.points()), pmsl);
    ASSERT_EQ(run("NMSL"), kNoFailure);
    EXPECT_EQ(std::vector<float>(slot(1), slot(1) + GRDSTK.points()), pmsl);
}

TEST_F(ExecutorTest, AnOverlayInsideAGroupRaisesTheOverlayNumber) {
    // The processor gives the executor "TEMP" with the delimiter "&" as the
    // last word of its group: the next picture is an overlay.
    OVLCNT = 0;
    ASSERT_EQ(run("TEMP & XDPT"), kGroupDrewNothing); // a field the sample lacks
    ASSERT_EQ(run("TEMP & HGHT"), kNoFailure);
    EXPECT_EQ(OVLCNT, 1);
}

TEST_F(ExecutorTest, AnimationWordsHandedToTheExecutorOnlyLowerTheOverlayNumber) {
    for (const char* w : {"ANIM", "ANMA", "ANFA"}) {
        WordList l;
        int32_t count = 0;
        CONVSTRG2CMD(C555(std::string(w) + " TEMP"), l.words, l.delims, count);
        LineWork work;
        work.placeholders();
        GroupCall call{l.words, l.delims, count, &l, &GRDSTK, 0, 0, &work, kNoFailure};
        OVLCNT = 3;
        EXCBLK.previous_count = 0;
        DOIT(call);
        EXPECT_EQ(OVLCNT, 2) << w;
        EXPECT_EQ(EXCBLK.previous_count, 0) << w; // "TEMP" was never fetched
    }
}

// A point view acts alone: it is handed the whole line, its group ends
// there (the words after it are its location, never fetched) and the line
// goes on with its other groups.
TEST_F(ExecutorTest, APointViewEndsItsGroupAndTheLineGoesOn) {
    std::vector<std::string> seen;
    draw_routes().tephigram = [&seen](int32_t&, int32_t&, C555& text, PointViewStatus&) {
        seen.push_back(text.trimmed());
    };
    // Status 0: "LAT35.50N" fetched as a field would fail the group.
    EXPECT_EQ(run("TEPH LAT35.50N LON97.50W"), kNoFailure);
    // Groups run from the last: the tephigram, then the height field.
    EXPECT_EQ(run("HGHT & TEPH LAT35.50N LON97.50W"), kNoFailure);
    EXPECT_EQ(WRKNAM.name(1), "HGHT");
    EXPECT_EQ(EXCBLK.previous_count, 1);
    draw_routes() = DrawRoutes::standard();
    EXPECT_EQ(seen, (std::vector<std::string>{"TEPH LAT35.50N LON97.50W",
                                              "HGHT & TEPH LAT35.50N LON97.50W"}));
}

} // namespace

namespace {

// The shear words take the layer a flag word sets for the group; a pair
// word leaves a pair.
TEST_F(ExecutorTest, ShearWordsTakeTheGroupsLayer) {
    ASSERT_EQ(run("BLKS 06KM"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 1);
    const std::vector<float> deep(slot(1), slot(1) + GRDSTK.points());
    ASSERT_EQ(run("BLKS 03KM"), kNoFailure);
    const std::vector<float> shallow(slot(1), slot(1) + GRDSTK.points());
    EXPECT_NE(deep, shallow);
    EXPECT_EQ(SHRBLK.top, 3000);
    ASSERT_EQ(run("SRWR"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 2);
}

} // namespace

namespace {

// The words that take a layer or a field name after them reach their
// routines: a layer's lapse rate is one grid, its mean wind a pair, the
// system motion of a field a pair.
TEST_F(ExecutorTest, LayerAndMotionOperandsPushTheirGrids) {
    ASSERT_EQ(run("LAPSP 850-500"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 1);
    ASSERT_EQ(run("MWNDP 850-500"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 2);
    EXPECT_EQ(run("MWNDP 850"), kGroupDrewNothing); // no layer
    ASSERT_EQ(run("CALCSYSMO HGHT"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 2);
    EXPECT_EQ(run("SYSRWIND HGHT"), kGroupDrewNothing); // no wind pair to make relative
}

} // namespace

// Two data files open together in the window, one line on the second, then
// a line with the first one's file word (or the first chosen in File >
// Change): that line reads and draws the first file on its own grid, as it
// did alone, whatever the other file's grid (the same, or another of the
// projection: other size and corner).
#include <gtest/gtest.h>

#include <string>

#include "core/nav/kgds_words.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/main_window.h"
#include "kit/surface.h"
#include "shell/event_loop.h"
#include "support/paired_grids.h"
#include "support/pictures.h"
#include "support/program_run.h"
#include "support/sample_window.h"

namespace nimbo {
namespace {

class PairedFiles : public testing::TypedLinesTest,
                    public ::testing::WithParamInterface<testing::PairCase> {};

TEST_P(PairedFiles, TheFileWordReadsAndDrawsTheFileOnItsOwnGrid) {
    const auto& [p, swapped] = GetParam();
    const Kgds& one = swapped ? p.second : p.first;
    const Kgds& two = swapped ? p.first : p.second;
    ASSERT_TRUE(testing::write_paired_files(folder_.path(), one, two));
    // The first file alone: its picture and its grid.
    ASSERT_TRUE(open("ONE.PGD"));
    ASSERT_TRUE(type("TEMP 850 F012"));
    const QImage alone = window_image(kMainWindow);
    ASSERT_TRUE(type("DUMP TEMP 850 F012"));
    const testing::DumpedGrid own = dumped();
    ASSERT_EQ(own.nx, one[kgds::kNx]);
    ASSERT_EQ(own.ny, one[kgds::kNy]);

    // The second file opened and drawn, then the first by its word.
    ASSERT_TRUE(open("TWO.PGD"));
    ASSERT_TRUE(type("HGHT 500"));
    ASSERT_TRUE(type("DUMP HGHT 500"));
    const testing::DumpedGrid second = dumped();
    EXPECT_EQ(second.nx, two[kgds::kNx]);
    EXPECT_EQ(second.ny, two[kgds::kNy]);
    ASSERT_TRUE(type("FI01 TEMP 850 F012"));
    EXPECT_EQ(testing::pixels_apart(window_image(kMainWindow), alone), 0);
    ASSERT_TRUE(type("FI01 DUMP TEMP 850 F012"));
    const testing::DumpedGrid again = dumped();
    EXPECT_EQ(again.nx, own.nx);
    EXPECT_EQ(again.ny, own.ny);
    EXPECT_EQ(again.values, own.values);
    // And back: the second file on its own grid after the first.
    ASSERT_TRUE(type("FI02 DUMP HGHT 500"));
    EXPECT_EQ(dumped().nx, second.nx);
    EXPECT_EQ(dumped().ny, second.ny);
    EXPECT_EQ(dumped().values, second.values);
    // The first file again through File > Change Processed Data File.
    script_dialog(104, {{{1004, 1}}, 1006});
    post_event(kEventMenu, {0, 40007});
    ASSERT_TRUE(loop_.pass());
    ASSERT_TRUE(type("TEMP 850 F012"));
    EXPECT_EQ(testing::pixels_apart(window_image(kMainWindow), alone), 0);
    ASSERT_TRUE(type("DUMP TEMP 850 F012"));
    EXPECT_EQ(dumped().nx, own.nx);
    EXPECT_EQ(dumped().values, own.values);
}

INSTANTIATE_TEST_SUITE_P(EveryProjection, PairedFiles, testing::pair_cases(true),
                         testing::pair_case_name);

} // namespace
} // namespace nimbo

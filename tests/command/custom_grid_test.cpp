// "CSTMGRID" on the sample: the projection forms in either order, grid
// files, refused lines, and the way back to the file's own grid.
#include "command/custom_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "command/griddump.h"
#include "command/processor.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "gridfile/records.h"
#include "kit/menu_state.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/custom_grid.h"
#include "maps/records.h"
#include "sample_line_test.h"
#include "support/program_run.h"

using namespace nimbo;

namespace {

class CustomGridWord : public nimbo::testing::SampleLineTest {
  protected:
    // Counts the log lines that hold the prompt since the log was last cleared, so a test clears
    // the log before the line it looks at.
    static int prompts() {
        const auto& log = runlog::captured();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("INPUT 4 CHARACTER COMMANDS") != std::string::npos;
        }));
    }
    // The old file is removed first, so the grids returned come from this run alone, and the dump
    // is closed before it is read back.
    std::vector<nimbo::testing::DumpedGrid> dump_temp() {
        std::filesystem::remove(resolve("GRIDS.OUT"));
        EXPECT_EQ(run("DUMP TEMP"), kNoFailure);
        close_grid_dump();
        return nimbo::testing::dumped_grids(resolve("GRIDS.OUT"));
    }
};

TEST_F(CustomGridWord, ProjectionWordAndNumbersInEitherOrder) {
    // Taken before any custom grid is set; the end of the test compares the restored grid with it.
    const auto own = dump_temp();
    ASSERT_EQ(own.size(), 1u);

    ASSERT_EQ(run("CSTMGRID NPST 60 -100 30"), kNoFailure);
    const Kgds first = KGDBLK.custom_KGDS;
    EXPECT_TRUE(KGDBLK.CGRFLG);
    EXPECT_EQ(KGDBLK.KGDS, first);
    EXPECT_EQ(first[kgds::kProjection], 5);
    EXPECT_EQ(NAVBLK.IPJTYP, "NPST");
    EXPECT_EQ(GRDHDR.nx, 50);
    EXPECT_EQ(GRDHDR.ny, 50);
    // The same numbers with the projection word last must give the identical grid description.
    ASSERT_EQ(run("CSTMGRID 60 -100 30 NPST"), kNoFailure);
    EXPECT_EQ(KGDBLK.custom_KGDS, first);

    const auto custom = dump_temp();
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0].nx, 50);
    EXPECT_EQ(custom[0].ny, 50);
    EXPECT_EQ(WMenuGetState(40137, kItemEnabled), 0); // greyed from the next line on
    EXPECT_EQ(WMenuGetState(40142, kItemEnabled), 0);

    // A line without a projection word builds the last grid again.
    ASSERT_EQ(run("CSTMGRID 10 20 30 40"), kNoFailure);
    // The four numbers given have no effect: the description is still that of NPST 60 -100 30.
    EXPECT_EQ(KGDBLK.custom_KGDS, first);

    ASSERT_EQ(run("CSTMGRID 9999"), kNoFailure);
    EXPECT_FALSE(KGDBLK.CGRFLG);
    EXPECT_EQ(KGDBLK.KGDS, KGDBLK.saved_KGDS);
    const auto back = dump_temp();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].nx, own[0].nx);
    EXPECT_EQ(back[0].ny, own[0].ny);
    // Exact equality is meant: after 9999 the same field is unpacked on the same grid, so no
    // tolerance is needed.
    EXPECT_EQ(back[0].values, own[0].values);
    EXPECT_EQ(WMenuGetState(40137, kItemEnabled), 1);
}

TEST_F(CustomGridWord, GridFilesFromTheUserFolder) {
    // A southern polar-stereographic grid kept in a file.
    CustomGridFile file{
        {5, 50, 50, -48045, 353787, 8, 265000, 100313, 100313, 128, 64}, -60000, 100000, 20000};
    ASSERT_TRUE(write_custom_grid_file(resolve("USER") / "south.grd", file));
    ASSERT_EQ(run("CSTMGRID south.GRD"), kNoFailure);
    EXPECT_TRUE(KGDBLK.CGRFLG);
    EXPECT_EQ(KGDBLK.KGDS, file.kgds);
    // The file keeps thousandths of a degree, so -60000 reads as -60. The orientation 265000 is
    // 265 degrees east, which is 360 - 265 = 95 counted positive west.
    EXPECT_EQ(NAVBLK.TRULAT, -60);
    EXPECT_FLOAT_EQ(NAVBLK.GLONVT, 95);
    EXPECT_EQ(KGDBLK.custom_nx, 50);

    // Missing: the message, no prompt, nothing changed.
    runlog::clear_captured();
    // A missing file has a status of its own, distinct from that of a refused line, and the
    // southern grid set above must survive it.
    EXPECT_EQ(run("CSTMGRID NONE.GRD"), handed_on<LineStatus>(kCustomGridMissing));
    EXPECT_TRUE(runlog::captured_contains("ERROR - UNABLE TO FIND NONE.GRD"));
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(KGDBLK.KGDS, file.kgds);

    // Refused lines leave the grid as it is, with the prompt.
    for (const char* line : {"CSTMGRID ../DATA/X.GRD", "CSTMGRID NPST 60 -100",
                             "CSTMGRID NLCC 40 -100 20 0", "CSTMGRID LTLN 95 -100 20"}) {
        // Cleared for each line, so that the message and the single prompt belong to this line.
        // The four lines are a path leading out of the folder, the NPST form without its third
        // number, a zero as last number, and a 95 where a latitude can be 90 at most.
        runlog::clear_captured();
        EXPECT_EQ(run(line), handed_on<LineStatus>(kCustomGridRefused)) << line;
        EXPECT_TRUE(runlog::captured_contains("ERROR - CUSTOM GRID NOT USED: ")) << line;
        EXPECT_EQ(prompts(), 1) << line;
        EXPECT_EQ(KGDBLK.KGDS, file.kgds) << line;
        // The navigation values are checked beside the grid description, since a refusal must
        // leave both in step.
        EXPECT_EQ(NAVBLK.TRULAT, -60) << line;
    }
}

} // namespace

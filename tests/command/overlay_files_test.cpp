// Groups of one line laid over each other in the window. From two open
// data files: over a picture of the same grid the group is drawn; over one
// of another grid (another projection, size or corner) it is refused naming
// both files, before its file is opened, and the picture and the file drawn
// stay. Over an area that its line moves the map to: the group starts the
// new picture.
#include <gtest/gtest.h>

#include <string>

#include "command/processor.h"
#include "core/console/run_outcome.h"
#include "core/grid/gridstack.h"
#include "core/state/request.h"
#include "gridfile/records.h"
#include "kit/surface.h"
#include "support/paired_grids.h"
#include "support/pictures.h"
#include "support/sample_window.h"

namespace nimbo {
namespace {

class OverlayWindow : public testing::SampleWindowTest {
  protected:
    void run(const std::string& text) {
        outcome::clear();
        C555 line(text);
        int32_t nx = 0, ny = 0;
        LineStatus status;
        VELMORAN32(GRDSTK, nx, ny, line, status);
    }
    // The picture below its text rows, where the map and the fields are.
    static QImage drawing() {
        const QImage whole = window_image(kMainWindow);
        return whole.copy(0, whole.height() / 4, whole.width(), whole.height() * 3 / 4);
    }
};

class OverlayFiles : public OverlayWindow,
                     public ::testing::WithParamInterface<testing::PairCase> {};

TEST_P(OverlayFiles, AGroupIsLaidOnlyOverAPictureOfItsOwnGrid) {
    const auto& [p, swapped] = GetParam();
    const Kgds& one = swapped ? p.second : p.first;
    const Kgds& two = swapped ? p.first : p.second;
    ASSERT_TRUE(testing::write_paired_files(folder_.path(), one, two));
    run("OPEN ONE.PGD");
    run("OPEN TWO.PGD");
    const bool shared = one == two;
    struct Line {
        const char* under; // the group drawn first, alone
        const char* both;
        int16_t drawn;       // the file of the group drawn first
        std::string refusal; // the start of the reason
    };
    const Line lines[] = {
        {"FI02 HGHT 500", "FI01 TEMP 850 F012 & FI02 HGHT 500", 2,
         "FI01 TEMP 850 F012 CANNOT BE LAID OVER THE PICTURE OF FILE 2 TWO.PGD: ONE.PGD LIES ON "
         "ANOTHER GRID"},
        {"FI01 TEMP 850 F012", "FI02 HGHT 500 & FI01 TEMP 850 F012", 1,
         "FI02 HGHT 500 CANNOT BE LAID OVER THE PICTURE OF FILE 1 ONE.PGD: TWO.PGD LIES ON "
         "ANOTHER GRID"},
        // The file word inside the group, and a group laid over the
        // picture of an earlier line.
        {"FI02 HGHT 500", "TEMP 850 F012 FIL1 & FI02 HGHT 500", 2,
         "TEMP 850 F012 FIL1 CANNOT BE LAID OVER THE PICTURE OF FILE 2 TWO.PGD"},
        {"FI02 HGHT 500", "FI01 TEMP 850 F012 &", 2,
         "FI01 TEMP 850 F012 CANNOT BE LAID OVER THE PICTURE OF FILE 2 TWO.PGD"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.both);
        run(l.under);
        ASSERT_FALSE(outcome::failed());
        const QImage under = drawing();
        const int16_t hour = SPCBLK.IFHR;
        run(l.both);
        if (shared) {
            EXPECT_FALSE(outcome::failed());
            EXPECT_GT(testing::pixels_apart(drawing(), under), 0) << "nothing laid over";
            continue;
        }
        ASSERT_TRUE(outcome::failed());
        ASSERT_FALSE(outcome::reasons().empty());
        EXPECT_EQ(outcome::reasons().back().rfind(l.refusal, 0), 0u) << outcome::reasons().back();
        EXPECT_EQ(FILBLK.current_file, l.drawn);
        EXPECT_EQ(SPCBLK.IFHR, hour);
        EXPECT_EQ(testing::pixels_apart(drawing(), under), 0);
    }
}

// After a line of overlays, a group laid over the area its line moves the
// map to is drawn on the new map as a line after the area draws it.
TEST_F(OverlayWindow, AGroupOverANewAreaStartsThePicture) {
    run("OPEN SAMPLE.PGD");
    run("TEMP 850 / HGHT 500");
    run("TEMP 850 / AREA 40 100 20");
    const QImage together = drawing();
    run("AREA 40 100 20");
    run("TEMP 850");
    EXPECT_EQ(testing::pixels_apart(together, drawing()), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryProjection, OverlayFiles, testing::pair_cases(true),
                         testing::pair_case_name);

} // namespace
} // namespace nimbo

/*
 * Checks the change between grid coordinates and plot fractions, which CTRANSO and CTRANS1 make in
 * place on two vectors of equal length. The window and origin come from the shared PNLBLK record,
 * so each test sets the part it needs before the call. CTRANSO goes forward with a last argument
 * of 1 and back with 0, while CTRANS1 only goes forward here. The last test covers empty input and
 * the log switch in KGDBLK.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gridfile/records.h"
#include "kit/runlog.h"
#include "maps/transforms.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace {

using nimbo::KGDBLK;
using nimbo::PNLBLK;

class Transforms : public nimbo::testing::NimboTest {};

TEST_F(Transforms, ForwardWithTheKeptWindowGivesPlotFractions) {
    PNLBLK.keep.window = {10, 20, 110, 95};
    PNLBLK.keep.IXWST = 10;
    PNLBLK.keep.IYSTH = 20;
    // Grid (60, 57.5) less the origin is the window's middle; the window's
    // corners less the origin are 0 and 1; a third point checks odd counts.
    std::vector<float> x{50, 0, 100}, y{37.5f, 0, 75};
    // The origin is added, the window's lower edge taken off and the rest divided by its extent:
    // (50 + 10 - 10) / 100 = 0.5 and (37.5 + 20 - 20) / 75 = 0.5.
    CTRANSO(x, y, 0, 0, 1);
    EXPECT_FLOAT_EQ(x[0], 0.5f);
    EXPECT_FLOAT_EQ(y[0], 0.5f);
    EXPECT_FLOAT_EQ(x[1], 0.0f);
    EXPECT_FLOAT_EQ(y[1], 0.0f);
    EXPECT_FLOAT_EQ(x[2], 1.0f);
    EXPECT_FLOAT_EQ(y[2], 1.0f);
}

TEST_F(Transforms, WithoutAWindowThePartKeepsItsShape) {
    // The sizes passed in NC and NR shape the result only while no window is set, so one left over
    // would void the cases below.
    ASSERT_FALSE(PNLBLK.keep.window.set());
    struct Case {
        int32_t nc, nr;
        float x1, y1; // column 1, row 1
    };
    // Square: widened to 1.5 rows; very wide: the rows raised to 0.667 of
    // the columns, then the columns to 1.5 times that.
    const Case cases[] = {{100, 100, 1.5f / 150, 1.5f / 100},
                          {300, 100, 1.5f / 300.15f, 1.5f / 200.1f}};
    // For 300 x 100 the rows become 0.667 * 300 = 200.1 and the columns 1.5 * 200.1 = 300.15.
    // Column 1 and row 1 both count as 1.5.
    for (const Case& c : cases) {
        std::vector<float> x{1}, y{1};
        CTRANSO(x, y, c.nc, c.nr, 1);
        EXPECT_NEAR(x[0], c.x1, 1e-6f) << c.nc << "x" << c.nr;
        EXPECT_NEAR(y[0], c.y1, 1e-6f) << c.nc << "x" << c.nr;
    }
}

TEST_F(Transforms, InverseUndoesThePickersForwardTransform) {
    const nimbo::GridWindow w{12.5f, 3, 80, 61};
    PNLBLK.picker_forward.window = w;
    PNLBLK.picker_forward.IXWST = 7;
    PNLBLK.picker_forward.IYSTH = 2;
    PNLBLK.picker_inverse.window = w;
    PNLBLK.picker_inverse.IXWST = 7;
    PNLBLK.picker_inverse.IYSTH = 2;
    const std::vector<float> x0{0, 33.25f, 70}, y0{-4, 20, 58.5f};
    std::vector<float> x = x0, y = y0;
    CTRANS1(x, y, 0, 0);
    // 67.5 is the window's width, 80 - 12.5. The result is negative, so points outside the window
    // are not clipped, and the way back can recover them.
    EXPECT_FLOAT_EQ(x[0], (0 + 7 - 12.5f) / 67.5f);
    CTRANSO(x, y, 0, 0, 0);
    for (std::size_t i = 0; i < x0.size(); ++i) {
        EXPECT_NEAR(x[i], x0[i], 1e-4f);
        EXPECT_NEAR(y[i], y0[i], 1e-4f);
    }
}

TEST_F(Transforms, NoPointsChangeNothingAndTheVerboseSwitchCoversOneCall) {
    PNLBLK.keep.window = {10, 20, 110, 95};
    KGDBLK.transform_verbose = true;
    CTRANSO({}, {}, 5, 6, 1);
    EXPECT_FALSE(KGDBLK.transform_verbose);
    EXPECT_TRUE(nimbo::runlog::captured_contains("CTRANSO: NC,NR,IMODE =  5 6 1"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("CTRANSO: XFCTR,YFCTR ="));
    // With no points there is no first point to print.
    EXPECT_FALSE(nimbo::runlog::captured_contains("X/YA(1) IN"));

    nimbo::runlog::clear_captured();
    std::vector<float> x{50}, y{37.5f};
    CTRANSO(x, y, 0, 0, 1);
    // The call before cleared the switch, so this one logs nothing.
    EXPECT_TRUE(nimbo::runlog::captured().empty());

    KGDBLK.transform_verbose = true;
    CTRANS1(x, y, 0, 0);
    EXPECT_FALSE(KGDBLK.transform_verbose);
}

} // namespace

/*
 * Exercises operators that take their operands from the top of a shared grid stack and leave the
 * result in the lowest operand slot. Each test pushes grids with known values, calls an operator
 * and checks the status, the stack count, some points and sometimes the names kept beside the
 * slots. Push order matters: u goes below v, and a scalar that multiplies a wind goes on top of
 * both. Later steps of a test often work on what earlier ones left, so the steps cannot be
 * reordered freely.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/grid/gridstack.h"
#include "core/grid/stackops.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

namespace {

using Grid = std::vector<float>;
using nimbo::GRDSTK;
using nimbo::WRKNAM;

class StackOps : public nimbo::testing::NimboTest {
  protected:
    static constexpr int nx = 5, ny = 15;
    // A new fixture object is built for each test, so the slots are sized before the first push.
    // The tests rely on starting with an empty stack, with the first grid pushed in slot 1.
    StackOps() { GRDSTK.allocate(nx, ny); }

    // Pushes a grid from f(i, j) and names it.
    template <class F> void push(const char* name, F f) {
        // Slots are numbered from 1, so the count is raised first and then names the new top. Past
        // the last slot, slot() throws.
        const int k = ++GRDSTK.count;
        float* s = GRDSTK.slot(k);
        // Points are also numbered from 1 and i runs fastest: on this grid (3,8) is element 7 * 5
        // + 2 = 37.
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i)
                s[(j - 1) * nx + (i - 1)] = static_cast<float>(f(i, j));
        WRKNAM.set(k, name);
    }
    void push_const(const char* name, float v) {
        push(name, [v](int, int) { return v; });
    }
    // The slot may lie above the current top, which lets a test look at a grid that an operator
    // has taken off the stack.
    static float at(int slot, int i, int j) { return GRDSTK.slot(slot)[(j - 1) * nx + (i - 1)]; }
    // Returns a copy, so the values outlast a later push into the same slot.
    static Grid grid(int slot) { return Grid(GRDSTK.slot(slot), GRDSTK.slot(slot) + nx * ny); }
};

} // namespace

TEST_F(StackOps, ScalarQuotientAndDifferenceTakeTopOverSecond) {
    push_const("TEMP", 4.0f);
    push_const("DWPT", 3.0f);
    nimbo::StackStatus status = nimbo::StackStatus::from_number(-1);
    // With -1 the top is divided by the grid below it: 3 / 4 = 0.75.
    SMLTDV(GRDSTK, -1, status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(GRDSTK.count, 1);
    EXPECT_FLOAT_EQ(at(1, 2, 3), 0.75f);
    EXPECT_EQ(WRKNAM.name(1), "SPDT");

    push_const("DWPT", 10.0f);
    // Again top minus second, now with the quotient as the second operand: 10 - 0.75 = 9.25.
    SSUMDF(GRDSTK, -1, status); // tracing is off, the line is written anyway
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(at(1, 4, 4), 9.25f);
    EXPECT_EQ(nimbo::runlog::captured().back(), "   1 SSUM DWPT" + std::string(18 * 5, ' '));

    SMLTDV(GRDSTK, 1, status); // one grid only
    EXPECT_EQ(status, nimbo::kTooFewGrids);
    EXPECT_EQ(GRDSTK.count, 1);
}

TEST_F(StackOps, VectorOperators) {
    push_const("UGRD", 2.0f);
    push_const("VGRD", 3.0f);
    nimbo::StackStatus status = nimbo::StackStatus::from_number(-1);
    // The refused call must leave both wind grids in place, as the next step multiplies them by 5.
    SVMLDV(GRDSTK, status); // needs a scalar above the wind
    EXPECT_EQ(status, nimbo::kTooFewGrids);
    EXPECT_EQ(GRDSTK.count, 2);
    EXPECT_FLOAT_EQ(at(2, 1, 1), 3.0f);

    push_const("SCAL", 5.0f);
    SVMLDV(GRDSTK, status);
    EXPECT_EQ(GRDSTK.count, 2);
    EXPECT_FLOAT_EQ(at(1, 1, 1), 10.0f);
    EXPECT_FLOAT_EQ(at(2, 1, 1), 15.0f);
    EXPECT_EQ(WRKNAM.name(1), "UFLX");
    EXPECT_EQ(WRKNAM.name(2), "VFLX");

    push_const("UGRD", 1.0f);
    push_const("VGRD", 40.0f);
    // The wind on top is W2 = (1, 40) and the product below is W1 = (10, 15), which gives (-9, 25)
    // in slots 1 and 2.
    VSUMDF(GRDSTK, -1, status); // W2 - W1
    EXPECT_EQ(GRDSTK.count, 2);
    EXPECT_FLOAT_EQ(at(1, 3, 3), 1.0f - 10.0f);
    EXPECT_FLOAT_EQ(at(2, 3, 3), 40.0f - 15.0f);
    EXPECT_EQ(WRKNAM.name(1), "USUM");

    // The dot product of a wind with itself is the squared speed; a
    // component of 2E20 marks the point.
    push_const("UGRD", -9.0f);
    push_const("VGRD", 25.0f);
    push_const("UGRD", -9.0f);
    push_const("VGRD", 25.0f);
    // Both winds already hold equal values, so the copy changes none of them.
    SGRCPY(GRDSTK.slot(3), GRDSTK.slot(5), nx, ny);
    // Element 7 is point (3,2). It is marked after the copy, so only the lower wind carries the
    // large value.
    GRDSTK.slot(3)[7] = 2.0E20f;
    VDOTPR(GRDSTK, 1, nx, 1, ny, status);
    EXPECT_EQ(GRDSTK.count, 3);
    EXPECT_FLOAT_EQ(at(3, 1, 1), 81.0f + 625.0f);
    EXPECT_EQ(GRDSTK.slot(3)[7], 1.0E30f);
    EXPECT_FLOAT_EQ(at(1, 1, 1), 1.0f - 10.0f); // below the pairs: untouched
}

TEST_F(StackOps, KinematicsOfSolidRotation) {
    const float c = 1e-4f, d = 1000.0f;
    const Grid dxg(nx * ny, d);
    const auto rotation = [&] {
        // With u = -c j d and v = c i d, dv/dx is c and du/dy is -c, so the vorticity is 2c at
        // every point. The field is linear, so the edges are held to the same value.
        push("UGRD", [&](int, int j) { return -c * j * d; });
        push("VGRD", [&](int i, int) { return c * i * d; });
    };
    rotation();
    nimbo::StackStatus status = nimbo::StackStatus::from_number(-1);
    // The trailing blanks are deliberate: a padded name must select the same quantity as a bare
    // one.
    KNMTCS(GRDSTK, dxg.data(), "RVRT    ", status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(GRDSTK.count, 1);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            EXPECT_NEAR(at(1, i, j), 2 * c, 1e-9) << i << "," << j;

    // Convergence is the negative of divergence.
    GRDSTK.count = 0;
    // The divergence is 2ci + ci = 3ci, which is nowhere zero, so a wrong sign cannot go
    // unnoticed.
    push("UGRD", [&](int i, int j) { return c * i * i * d + j; });
    push("VGRD", [&](int i, int j) { return c * j * d * i; });
    const Grid u = grid(1), v = grid(2);
    KNMTCS(GRDSTK, dxg.data(), "DVRG", status);
    // Kept as a copy because the next two pushes overwrite slot 1.
    const Grid dvrg = grid(1);
    GRDSTK.count = 0;
    push("UGRD", [&](int i, int j) { return c * i * i * d + j; });
    push("VGRD", [&](int i, int j) { return c * j * d * i; });
    KNMTCS(GRDSTK, dxg.data(), "CNVG", status);
    // Compared exactly, since the two results may differ in sign only.
    for (int k = 0; k < nx * ny; ++k)
        EXPECT_EQ(grid(1)[k], -dvrg[k]);

    GRDSTK.count = 1;
    KNMTCS(GRDSTK, dxg.data(), "RVRT", status);
    EXPECT_EQ(status, nimbo::kTooFewGrids);
}

TEST_F(StackOps, AdvectionKeepsMissingPoints) {
    const Grid dxg(nx * ny, 1000.0f);
    push_const("UGRD", 2.0f);
    push_const("VGRD", 1.0f);
    push("TEMP", [](int i, int j) { return 3.0 * i + 5.0 * j; });
    // The point itself is not checked; its neighbours at (4,8) and (3,9) are, because their
    // differences would read it.
    GRDSTK.slot(3)[(8 - 1) * nx + (3 - 1)] = 9.9E31f; // S missing at (3,8)
    nimbo::StackStatus status = nimbo::StackStatus::from_number(-1);
    ADVECT(GRDSTK, dxg.data(), 1, nx, 1, ny, status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(GRDSTK.count, 1);
    EXPECT_EQ(WRKNAM.name(1), "ADVT");
    EXPECT_FLOAT_EQ(at(1, 4, 4), -(2.0f * 3.0f + 1.0f * 5.0f) / 1000.0f);
    EXPECT_EQ(at(1, 4, 8), 9.9E31f); // its west neighbour is missing
    EXPECT_EQ(at(1, 3, 9), 9.9E31f); // its south neighbour
    EXPECT_EQ(at(1, 1, 1), at(1, 1, 2));

    GRDSTK.count = 2;
    ADVECT(GRDSTK, dxg.data(), 1, nx, 1, ny, status);
    EXPECT_EQ(status, nimbo::kTooFewGrids);
}

TEST_F(StackOps, GradientComponentAndCopies) {
    const Grid dxg(nx * ny, 1000.0f);
    push("HGHT", [](int i, int j) { return 4.0 * i + 2.0 * j; });
    nimbo::StackStatus status = nimbo::StackStatus::from_number(-1);
    // The slopes are 4 / 1000 and 2 / 1000. One grid becomes two, so the operator needs room above
    // the top.
    GRAD(GRDSTK, dxg.data(), 1, nx, 1, ny, status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(GRDSTK.count, 2);
    EXPECT_FLOAT_EQ(at(1, 3, 3), 0.004f); // dS/dx below dS/dy
    EXPECT_FLOAT_EQ(at(2, 3, 3), 0.002f);

    // The two components change places and the count drops by one, so v is the top and u can still
    // be read in slot 2.
    UVCOMP(GRDSTK, 2); // v on top, u just above it
    EXPECT_EQ(GRDSTK.count, 1);
    EXPECT_FLOAT_EQ(at(1, 3, 3), 0.002f);
    EXPECT_FLOAT_EQ(at(2, 3, 3), 0.004f);
    UVCOMP(GRDSTK, 2); // one grid: nothing happens
    EXPECT_EQ(GRDSTK.count, 1);

    // The count is 1 here, so A overwrites the u left in slot 2 and B goes to slot 3. The swap
    // then exchanges slots 1 and 3.
    push_const("A", 1.0f);
    push_const("B", 2.0f);
    VGRSWP(GRDSTK.slot(1), GRDSTK.slot(2), GRDSTK.slot(3), GRDSTK.slot(4), nx, ny);
    EXPECT_FLOAT_EQ(at(1, 1, 1), 2.0f);
    EXPECT_FLOAT_EQ(at(3, 1, 1), 0.002f);
}

TEST_F(StackOps, QuadFiltersRowsOfASpike) {
    push("SPIK", [](int, int j) { return j == 10 ? 8.0 : 0.0; });
    QUAD(GRDSTK, 1);
    // Away from the edges a row becomes 5/8 of each adjacent row minus 1/8 of each row two away,
    // with no share of its own. The 8 in row 10 thus gives 5 in rows 9 and 11, -1 in rows 8 and
    // 12, and 0 in row 10.
    const float want[] = {0, 0, 0, 0, 0, 0, 0, -1, 5, 0, 5, -1, 0, 0, 0};
    for (int j = 1; j <= ny; ++j)
        EXPECT_FLOAT_EQ(at(1, 2, j), want[j - 1]) << j;

    // Linear in j passes unchanged; with two grids stacked the slot above
    // the top is filtered as well.
    push("LINE", [](int, int j) { return 3.0 * j - 7.0; });
    const Grid line = grid(2);
    QUAD(GRDSTK, 2);
    EXPECT_EQ(grid(2), line);
    EXPECT_FLOAT_EQ(BIQUAD(1, 2, 3, 4), 2.5f);
}

TEST_F(StackOps, SlotsBeyondTheStackAreRefused) {
    EXPECT_THROW(GRDSTK.slot(0), std::out_of_range);
    EXPECT_THROW(GRDSTK.slot(nimbo::GrdStk::kSlots + 1), std::out_of_range);
    // The stack is still empty here: slot() checks its number against the capacity, not against
    // the count.
    EXPECT_NO_THROW(GRDSTK.slot(nimbo::GrdStk::kSlots));

    // A full stack has no scratch slot for the kinematics.
    GRDSTK.count = nimbo::GrdStk::kSlots;
    const Grid dxg(nx * ny, 1000.0f);
    nimbo::StackStatus status = nimbo::StackStatus::from_number(-1);
    KNMTCS(GRDSTK, dxg.data(), "DVRG", status);
    EXPECT_EQ(status, nimbo::kStackFull);
    EXPECT_EQ(GRDSTK.count, nimbo::GrdStk::kSlots);
    // One free slot is still too few for the gradient, which is refused as well.
    GRDSTK.count = nimbo::GrdStk::kSlots - 1;
    GRAD(GRDSTK, dxg.data(), 1, nx, 1, ny, status);
    EXPECT_EQ(status, nimbo::kStackFull);
}

/*
 * Runs operator words against a small grid stack whose values are known in advance, checking
 * status, grid count and results. Each check first refills the stack, then sends one word through
 * GCMDS, which works on the stack in place and leaves its result there. Because the fixture's
 * stack is shared by all steps of a test, grids needed for a later comparison are copied out
 * first.
 */
#include "command/generic_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/grid/gridstack.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

constexpr int32_t kNx = 6, kNy = 5;

// A stack of `count` grids: grid k holds k * 10 + i + j / 10 at (i, j).
class GenericOpsTest : public nimbo::testing::NimboTest {
  protected:
    // Slots count from 1 and rows are stored one after another: in slot 2 the point i = 3, j = 1
    // is element 9 and holds 20 + 3 + 0.1 = 23.1. A count of 0 still allocates the grids.
    void stack(int16_t count) {
        g.allocate(kNx, kNy);
        for (int k = 1; k <= count; ++k)
            for (int j = 0; j < kNy; ++j)
                for (int i = 0; i < kNx; ++i)
                    g.slot(k)[j * kNx + i] = static_cast<float>(k * 10 + i) + j / 10.0f;
        g.count = count;
    }
    nimbo::OperatorStatus apply(const char* word) {
        // The count goes in separately from the stack's own, and the two must agree again on
        // return, whatever the word did.
        int16_t n = g.count;
        nimbo::OperatorStatus status = nimbo::OperatorStatus::from_number(-1);
        GCMDS(g, kNx, kNy, n, C10(word), status);
        EXPECT_EQ(n, g.count) << word;
        return status;
    }
    std::vector<float> slot(int k) const { return {g.slot(k), g.slot(k) + g.points()}; }

    GrdStk g;
};

TEST_F(GenericOpsTest, OperatorsNeedTheirGridsAndKeepTheCount) {
    struct Case {
        const char* word;
        int16_t stacked;
        nimbo::OperatorStatus status;
        int16_t after;
    };
    // A word that is no operator here, such as "TEMP" or "SMO5", returns kNoFailure rather than a
    // failure. The last two rows probe the upper limit: "ZERO" on 20 grids and "VCPY" on 19 would
    // both end at 21 and are refused.
    const Case cases[] = {
        {"ZERO", 0, kOperatorDone, 1},     {"GMAX", 0, kOperatorFailed, 0},
        {"SMO5", 2, nimbo::kNoFailure, 2}, {"SMT5", 1, kOperatorDone, 1},
        {"VSMO", 1, kOperatorFailed, 1},   {"VSMO", 2, kOperatorDone, 2},
        {"UCMP", 2, kOperatorDone, 1},     {"SSWP", 1, kOperatorFailed, 1},
        {"VSWP", 3, kOperatorFailed, 3},   {"VSWP", 4, kOperatorDone, 4},
        {"VCPY", 2, kOperatorDone, 4},     {"SCPY", 1, kOperatorDone, 2},
        {"SSUM", 3, kOperatorDone, 2},     {"VSUM", 4, kOperatorDone, 2},
        {"DOTP", 4, kOperatorDone, 1},     {"MAGN", 2, kOperatorDone, 1},
        {"SMAX", 2, kOperatorDone, 1},     {"SQRT", 1, kOperatorDone, 1},
        {"TEMP", 1, nimbo::kNoFailure, 1}, {"LIST", 2, kListingDone, 2},
        {"ZERO", 20, kOperatorFailed, 20}, {"VCPY", 19, kOperatorFailed, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " on " + std::to_string(c.stacked));
        stack(c.stacked);
        const std::vector<float> before = c.stacked ? slot(c.stacked) : std::vector<float>();
        EXPECT_EQ(apply(c.word), c.status);
        EXPECT_EQ(g.count, c.after);
        // Listing, failing and unknown words must all leave the top grid exactly as it was, not
        // merely keep the count.
        if (c.status != kOperatorDone && c.stacked) {
            EXPECT_EQ(slot(c.stacked), before);
        }
    }
}

TEST_F(GenericOpsTest, ResultsOfTheOperators) {
    stack(0);
    ASSERT_EQ(apply("ZERO"), kOperatorDone);
    EXPECT_EQ(slot(1), std::vector<float>(kNx * kNy, 0.0f));

    // The largest valid value fills the grid, the first point 1.001 times.
    stack(1);
    // The filled grid peaks at 15.4, so 30 becomes the maximum, and the missing value beside it
    // must not win. The first point is then 30 * 1.001 = 30.03.
    g.slot(1)[7] = 30.0f;
    g.slot(1)[8] = 9.9e31f;
    ASSERT_EQ(apply("GMAX"), kOperatorDone);
    EXPECT_FLOAT_EQ(g.slot(1)[0], 30.03f);
    EXPECT_FLOAT_EQ(g.slot(1)[20], 30.0f);
    ASSERT_EQ(apply("GSDV"), kOperatorFailed); // a constant grid has no deviation

    stack(2);
    ASSERT_EQ(apply("UCMP"), kOperatorDone);
    const std::vector<float> u = slot(1);
    stack(2);
    ASSERT_EQ(apply("XCMP"), kOperatorDone);
    EXPECT_EQ(slot(1), u);

    // "HRLY" with three grids: the top and slot 1, not slot 2.
    stack(3);
    const std::vector<float> one = slot(1), two = slot(2), three = slot(3);
    ASSERT_EQ(apply("HRLY"), kOperatorDone);
    EXPECT_FLOAT_EQ(g.slot(3)[4], three[4] * 3600.0f);
    EXPECT_FLOAT_EQ(g.slot(1)[4], one[4] * 3600.0f);
    EXPECT_EQ(slot(2), two);

    // "SMT5" smooths five times: a spike spreads further than after one pass.
    const auto spread = [&](const char* word) {
        stack(1);
        std::fill(g.slot(1), g.slot(1) + g.points(), 0.0f);
        // The spike sits at column 2 of row 2 and is read back two columns to the right, a
        // distance one pass does not reach.
        g.slot(1)[2 * kNx + 2] = 100.0f;
        EXPECT_EQ(apply(word), kOperatorDone);
        return g.slot(1)[2 * kNx + 4];
    };
    EXPECT_EQ(spread("SMTH"), 0.0f);
    EXPECT_GT(spread("SMT5"), 0.0f);

    stack(2);
    ASSERT_EQ(apply("SAVR"), kOperatorDone);
    EXPECT_FLOAT_EQ(g.slot(1)[3], (13.0f + 23.0f) / 2);
}

} // namespace

// Column diagnostics run as the executor runs them, on a small grid of
// stored columns: the request at 500 hPa, the work stack sized to the grid,
// the log capture cleared; the routine's grid taken from slot 2 of two.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "diagnostics/dynamic/column_fixture.h"
#include "kit/runlog.h"
#include "support/grid_checks.h"

namespace nimbo::testing {

class StackColumnTest : public ColumnTest {
  protected:
    ~StackColumnTest() override { GRDSTK.release(); }

    // The grid of nx by ny points and the stack on it.
    void start(int32_t nx, int32_t ny) {
        grid(nx, ny);
        SPCBLK.LVL = C4(" 500");
        GRDSTK.allocate(nx, ny);
        runlog::clear_captured();
    }

    // The routine's grid for the word with one grid stacked (every slot
    // filled with -7 first): the stack count and the request's level come
    // back as they were, and every value is finite.
    template <class Routine>
    Grid stacked(Routine routine, const std::string& word, DiagnosticStatus& iret) {
        std::fill(GRDSTK.grids.begin(), GRDSTK.grids.end(), -7.0f);
        GRDSTK.count = 2;
        routine(GRDSTK, 2, word, iret);
        EXPECT_EQ(GRDSTK.count, 2);
        EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
        Grid g(GRDSTK.slot(2), GRDSTK.slot(3));
        EXPECT_TRUE(no_nan_or_inf(g));
        return g;
    }
};

} // namespace nimbo::testing

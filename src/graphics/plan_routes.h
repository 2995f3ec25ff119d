// The plan-view routines that the drawing layer (graphics and maps) calls
// back: the colour of a plot number, the label-file steps of a replayed
// page, the screen text, the plot-position transform and the colour bar.
// Every call goes through this table, so a test can put a double in place of
// one routine; the program never changes it. Its contents are the program's
// own routines, wired by the shell (shell/wiring.cpp), which sees every
// layer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/format/fixed_text.h"

namespace nimbo {

struct PlanRoutes {
    std::function<void(int32_t colour)> clrnum;    // CLRNUM
    std::function<void()> rewlbl, rsetlbl, clrbar; // REWLBL, RSETLBL, CLRBAR
    // RSTLBL: np lines of the page file shown restored with row tag `tag`.
    std::function<void(int32_t np, int32_t tag, int32_t& nout, bool& any)> rstlbl;
    // SCRNTXT: the screen-text word, its row, the line's words and delimiters.
    std::function<void(const C3& word, int32_t& row, std::span<const C10> words,
                       std::span<const char> delims, int32_t nwords)>
        scrntxt;
    // CTRANS: the first n grid positions of the nx by ny grid as fractions
    // of the plot area.
    std::function<void(std::span<float> x, std::span<float> y, int32_t n, int32_t nx, int32_t ny)>
        ctrans;

    // The program's own routines (defined by the shell).
    static PlanRoutes standard();
};

// The table in use.
PlanRoutes& plan_routes();

} // namespace nimbo

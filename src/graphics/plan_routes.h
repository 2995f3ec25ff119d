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
    std::function<void(int32_t)> clrnum;                           // CLRNUM
    std::function<void()> rewlbl, rsetlbl, clrbar;                 // REWLBL, RSETLBL, CLRBAR
    std::function<void(int32_t, int32_t, int32_t&, bool&)> rstlbl; // RSTLBL
    std::function<void(const C3&, int32_t&, std::span<const C10>, std::span<const char>, int32_t)>
        scrntxt; // SCRNTXT
    std::function<void(std::span<float>, std::span<float>, int32_t, int32_t, int32_t)> ctrans;

    // The program's own routines (defined by the shell).
    static PlanRoutes standard();
};

// The table in use.
PlanRoutes& plan_routes();

} // namespace nimbo

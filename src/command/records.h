// The command processor's own records. The request (SPCBLK) and the
// switches its words set for the routines below are the core's
// (core/state/request.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "core/nav/records.h" // MODBLK
#include "core/state/request.h"

namespace nimbo {

// The status-bar hold: while it is non-zero a newly composed specification
// line is kept but not shown (set by the executor for a line that changes
// the data file among other words).
extern int16_t SBHOLD;

// The section array: two components one after the other, the first for a
// scalar section or the u component of a wind pair, the second for the v
// component. A component is NCOL values a row, row 0 (below the lowest
// level) first; each has room for the widest section the point and level
// counts allow (50 points on 19 levels: 51 columns, 20 rows).
struct SctArr {
    static constexpr int kComponent = 51 * 20;
    std::array<float, 2 * kComponent> values{};
    std::span<float> component(int k) {
        return std::span<float>(values).subspan(k * kComponent, kComponent);
    }
};

// The section points: grid x and y of points 1..NPTS (entry k-1 is point k)
// in the displayed part of the grid.
struct SctPts {
    static constexpr int kMaxPoints = 50;
    std::array<float, kMaxPoints> x{}, y{};
};

extern SctArr SCTARR;
extern SctPts SCTPTS;

// The station list of "STIDU": the word after it (USER\<name>.DAT).
extern C10 STIDU_LIST;

// The section sizes the executor owns and the set-ups fill: points on the
// line, sampled points, row length, first and last point, rows, and the
// set-up's word count.
struct SctSiz {
    int32_t points = 0, sampling = 0, row_length = 0, first = 0, last = 0, rows = 0, words = 0;
};

} // namespace nimbo

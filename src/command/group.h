// One overlay group as the processor hands it to the executor, with the
// work arrays it lends for the line.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "command/mask_grid.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// The work arrays the processor lends the executor for one line: the
// ensemble accumulators and the mask grid (placeholders unless the line
// needs them). The sums are kept in double with a count of the members
// that had a value at each point.
struct LineWork {
    std::vector<double> sum, sum_squares, sum_v;
    std::vector<int32_t> valid;
    std::vector<float> work;
    MaskGrid mask;
    void placeholders() {
        accumulators(1);
        mask.placeholder();
    }
    // The accumulators at `points` values each, all 0.
    void accumulators(std::size_t points) {
        sum.assign(points, 0.0);
        sum_squares.assign(points, 0.0);
        sum_v.assign(points, 0.0);
        valid.assign(points, 0);
        work.assign(points, 0.0f);
    }
    void release() {
        sum = {};
        sum_squares = {};
        sum_v = {};
        valid = {};
        work = {};
        mask.release();
    }
};

// One group handed to the executor.
struct GroupCall {
    std::span<C10> words;
    std::span<char> delims;
    int32_t slots = 0;    // word slots to consider
    const WordList* line; // the whole line's words
    GrdStk* stack;
    int32_t nx = 0, ny = 0;
    LineWork* work;
    LineStatus status; // in: kGroupOfMacro while a macro runs; out: the executor's status
};

} // namespace nimbo

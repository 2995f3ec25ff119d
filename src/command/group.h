// One overlay group as the processor hands it to the executor, with the
// work arrays it lends for the line.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "command/words.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// The work arrays the processor lends the executor for one line: the four
// ensemble accumulators and the mask grid (placeholders unless the line
// needs them).
struct LineWork {
    std::vector<float> sum, sum_squares, sum_v, work;
    std::vector<int32_t> mask;
    void placeholders() {
        sum.assign(1, 0.0f);
        sum_squares.assign(1, 0.0f);
        sum_v.assign(1, 0.0f);
        work.assign(1, 0.0f);
        mask.assign(1, 0);
    }
    void release() {
        sum = {};
        sum_squares = {};
        sum_v = {};
        work = {};
        mask = {};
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
    int32_t status = 0; // in: 1 while a macro runs; out: the executor's status
};

} // namespace nimbo

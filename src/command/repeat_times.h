// The repeat times of a line: "BEGT", "ENDT", "DELT" set RPTTIM.
#pragma once

#include <cstdint>

#include "command/words.h"

namespace nimbo {

// The repeat times of "BEGT", "ENDT", "DELT": begin, end, delta.
struct RepeatTimes {
    int16_t begin = 0, end = 48, delta = 12;
};
extern RepeatTimes RPTTIM;

// "BEGT", "ENDT", "DELT": a repeat time from word 2 or, when it is blank,
// from the follow-up input.
// `which`: 0 the begin, 1 the end, 2 the delta.
void set_repeat_time(const WordList& l, int32_t which);

} // namespace nimbo

// The repeat times of a line: "BEGT", "ENDT", "DELT" set RPTTIM.
#pragma once

#include <cstdint>

#include "command/words.h"

namespace nimbo {

// "BEGT", "ENDT", "DELT": a repeat time from word 2 or, when it is blank,
// from the follow-up input.
// `which`: 0 the begin, 1 the end, 2 the delta.
void set_repeat_time(const WordList& l, int32_t which);

} // namespace nimbo

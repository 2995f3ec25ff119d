// Silent pauses through the kit's clock (tests put a fake clock in its
// place). The pause with a countdown in the text rows, TWAIT, is
// shell/textrows.h's.
#pragma once

#include <cstdint>

#include "kit/clock.h"

// Silent pause until the clock's seconds have advanced by |n| (|n| up to
// 10; larger values return at once).
void TWAIT2(int16_t n);
// Waits n changes of the clock's hundredths.
// The program does not call it: its tests do.
void MSTWAIT(int32_t n);

namespace nimbo {
// Sleeps on the current clock until time t (returns at once when t has
// passed).
void sleep_until(Clock::TimePoint t);
} // namespace nimbo

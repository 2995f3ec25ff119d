// Pauses through the kit's clock (tests put a fake clock in its place).
#pragma once

#include <cstdint>

// Pauses n seconds (0 to 10, or 100 and more) with a countdown line in the
// text rows each second; 11 to 99 return at once; a negative n pauses
// silently through TWAIT2.
void TWAIT(int16_t n);
// Silent pause until the clock's seconds have advanced by |n| (|n| up to
// 10; larger values return at once).
void TWAIT2(int16_t n);
// Waits n changes of the clock's hundredths.
void MSTWAIT(int32_t n);

// Hour words: the forecast hour a word names.
#pragma once

#include <cstdint>

#include "core/console/followup.h"
#include "core/format/fixed_text.h"

// Reads the first four characters of the word as a forecast hour: the named
// hours "ANAL" -1, "INIT" 0, "GUES" -3, "GES6" -6 and the "F" forms give
// kind 0, plain numbers kind 1, anything else kind 999 (the hour keeps the
// digits read before the fault, or stays unchanged).
void INTFHR(const nimbo::C10& word, int16_t& hour, int16_t& kind);

namespace nimbo {
// An hour word read whole: INTFHR's hour of the first four characters,
// and where the word goes on past them ("F1296", the hours of monthly and
// seasonal runs) its digits after the "F" or the number whole; kind 999
// where the rest is no digits or the hour is beyond 16 bits, never the
// hour of its first four characters.
void hour_word(const C10& word, int16_t& hour, int16_t& kind);
} // namespace nimbo

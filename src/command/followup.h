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

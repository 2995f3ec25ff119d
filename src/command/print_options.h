// The print option of the next pictures ("POPT").
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

// Sets the print option from `word` (its first four characters); mode 1
// lets the routine ask.
void SETPOPT(const nimbo::C10& word, int32_t mode);

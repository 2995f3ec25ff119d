// The label-position words ("LTM3", "LPL2", "LNDF" ...): requests for the
// title lines of the next picture.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

// Records the label request `code` (the word's first three characters) at
// text row `number` (1..29).
void LBLCMD(const nimbo::C3& code, int32_t number);

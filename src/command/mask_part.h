// The mask part of a line: the text from its first "POSMASK" or
// "NEGMASK" on, run apart into the mask grid.
#pragma once

#include <cstddef>

#include "core/format/fixed_text.h"

namespace nimbo {

// The first mask word of a line, case ignored: its column, or npos.
std::size_t mask_word_at(const C555& text);

} // namespace nimbo

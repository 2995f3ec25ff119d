// The mask part of a line: the text from its first "POSMASK" or
// "NEGMASK" on, run apart into the mask grid.
#pragma once

#include <cstddef>

#include "command/group.h"
#include "command/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {

// The mask part of a line: the text from its first "POSMASK" (or, without
// one, "NEGMASK") on is cut off `text` and evaluated into the mask grid of
// `work` (when a data file is open). False when the line holds neither.
bool cut_mask_part(C555& text, LineWork& work, LineStatus& status);

// The first mask word of a line, case ignored: its column, or npos.
std::size_t mask_word_at(const C555& text);

} // namespace nimbo

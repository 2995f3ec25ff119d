// The slots of GRIDRCTY.DAT as the opener looks at them: how many hold a
// file, and which holds a given one.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

// Number of slots of GRIDRCTY.DAT that hold a file (0 before the first
// directory build of the run).
int32_t slots_in_use();
// The slot holding the file (compared on 45 characters), 0 when none.
int32_t slot_holding(const C45& name);

} // namespace nimbo

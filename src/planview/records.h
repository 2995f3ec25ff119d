// The plan view's records. The label state that the text conversions read
// (LBLCOM: hemisphere letters and selector table) lives with the records
// of the grid on display in core/nav/records.h.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"
#include "core/nav/records.h" // LBLCOM

namespace nimbo {

// The first field label record of the previous picture (hour 1, hour 2,
// level 1, level 2 as packed characters, file number) and whether one is
// held: an overlay whose first record is the same writes no positional
// labels.
inline std::array<int32_t, 5> PRVREC{};
inline bool PRVSET = false;

// The station list of "STIDU": the word after it (USER\<name>.DAT).
inline C10 STIDU_LIST;

} // namespace nimbo

// The line run once for each member of an ensemble ("EAVG", "EVAR",
// "ESTD"): every open file made current in turn, the statistic gathered in
// the line's accumulators.
#pragma once

#include <cstdint>
#include <functional>

#include "command/group.h"
#include "command/line_groups.h"
#include "command/words.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// The line once for every member of an ensemble (every open file), or
// once. The file current before an ensemble is current again afterwards.
// `between` is the macro's pause after every member but the last; false
// ends the macro.
LineEnd run_members(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny, LineWork& work,
                    bool macro_open, Status& status, const std::function<bool()>& between);

} // namespace nimbo

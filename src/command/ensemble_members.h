// The groups of a line that ask for an ensemble statistic ("EAVG",
// "EVAR", "ESTD") run once for each member: every open file made current
// in turn, the statistic gathered in the line's accumulators. Each such
// group is its own statistic, and a group without such a word runs once
// on the file in use: a group draws as on a line of its own.
#pragma once

#include <cstdint>
#include <functional>

#include "command/group.h"
#include "command/line_groups.h"
#include "command/words.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// The line's groups, each asking for a statistic once for every member of
// the ensemble (every open file), the others once. The file current
// before is current again afterwards. A member on another grid than most
// members fails the line, named. `between` is the macro's pause after
// every member but the last; false ends the macro.
LineEnd run_members(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny, LineWork& work,
                    bool macro_open, LineStatus& status, const std::function<bool()>& between);

} // namespace nimbo

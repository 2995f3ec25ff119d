// The command processor: runs one command line from the shell. The line is
// cut, logged, written to CMDS.OUT and recorded in the history; the words
// that steer the whole line are served; every other line is split at "&"
// into overlay groups, run from the last group to the first, each through
// the file words and then the executor.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "command/command_log.h"
#include "command/group.h"
#include "command/line_groups.h"
#include "command/line_refusals.h"
#include "command/line_status.h"
#include "command/mask_part.h"
#include "command/repeat_times.h"
#include "command/words.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

// The pieces of the processor that other code calls are declared in the
// headers above: the groups and their executor, the line refusals, the
// mask part, the repeat times and CMDS.OUT.

namespace nimbo {

// The processor's status says the line failed: it is neither done (0), a
// listing (1 the history, 998 the data file), a group "CONT" ended nor a
// file word that showed another grid.
bool line_failed(int32_t status);

} // namespace nimbo

// Runs one command line. The line is blank on return. Status in: non-zero
// makes the processor wait one second first; out: 0, 1 (history shown), 10
// (macro file missing), -98, -99, 999, 9999 (file words), or the failing
// group's status (kGroupDrewNothing when it drew nothing).
void VELMORAN32(nimbo::GrdStk& stack, int32_t& nx, int32_t& ny, nimbo::C555& line, int32_t& status);

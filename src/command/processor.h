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

// The processor's status says the line failed: it is neither done, a
// listing (kHistoryListed, kLineListed), a group "CONT" ended, a file word
// that showed another grid nor a section drawn again.
bool line_failed(LineStatus status);

} // namespace nimbo

// Runs one command line. The line is blank on return. Status in: any but
// kNoFailure makes the processor wait one second first; out: kNoFailure,
// kHistoryListed, kMacroMissing, a file word's (kLineFileWordRefused,
// kLineNoLatLon, kLineFileFailed, kLineFileNameExit ...), or the failing group's
// status (kGroupDrewNothing when it drew nothing).
void VELMORAN32(nimbo::GrdStk& stack, int32_t& nx, int32_t& ny, nimbo::C555& line,
                nimbo::LineStatus& status);

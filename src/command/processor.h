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

#include "command/group.h"
#include "command/words.h"
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

using GroupExecutor = std::function<void(GroupCall&)>;
// Puts another executor in place of DOIT (tests); an empty one restores DOIT.
void set_group_executor(GroupExecutor executor);

// The repeat times of "BEGT", "ENDT", "DELT": begin, end, delta.
struct RepeatTimes {
    int16_t begin = 0, end = 48, delta = 12;
};
extern RepeatTimes RPTTIM;

// Quit words end the program when typed; the processor runs nothing for
// them.
bool is_quit_word(const C10& word);

// Runs one group through DOIT, or through the executor put in its place.
void run_group(GroupCall& call);

// The mask part of a line: the text from its first "POSMASK" (or, without
// one, "NEGMASK") on is cut off `text` and evaluated into the mask grid of
// `work` (when a data file is open). False when the line holds neither.
bool cut_mask_part(C555& text, LineWork& work, int32_t& status);

// A line of more than 555 characters (blanks at its end left out) is
// refused before anything runs: its row, the prompt and the run log say
// why and the status is kGroupTooLong. False when it fits.
bool refuse_long_line(std::string_view text, int32_t& status);

// The processor's status says the line failed: it is neither done (0), a
// listing (1 the history, 998 the data file), a group "CONT" ended nor a
// file word that showed another grid.
bool line_failed(int32_t status);

// Start of a run: CMDS.OUT anew in the program folder.
void open_command_log();

// Prompts of the processor.
inline constexpr const char* kCommandPrompt = "INPUT 4 CHARACTER COMMANDS AND DELIMITERS OR EXIT ";
inline constexpr const char* kNoDataFile = "Data File Must be Opened First";
// The group is longer than the executor reads (after alias replacement).
inline constexpr int32_t kGroupTooLong = 11;

} // namespace nimbo

// Runs one command line. The line is blank on return. Status in: non-zero
// makes the processor wait one second first; out: 0, 1 (history shown), 10
// (macro file missing), -98, -99, 999, 9999 (file words), or the failing
// group's status (11 when it drew nothing).
void VELMORAN32(nimbo::GrdStk& stack, int32_t& nx, int32_t& ny, nimbo::C555& line, int32_t& status);

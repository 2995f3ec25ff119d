// The command history: CMDS.LST holds the recent command lines, newest
// first, one 549-character record each (49 blocks of a word and its
// delimiter, then word 50); CMDS.CPY is the working copy through which it
// is shifted. Both lie in the program folder.
#pragma once

#include <cstdint>
#include <span>

#include "command/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {

inline constexpr int32_t kHistoryRecordLength = 549;
inline constexpr int32_t kHistoryEntries = 21;
inline constexpr int32_t kHistoryStartRecords = 22;

// Start of a run: CMDS.LST and CMDS.CPY with 22 blank records each.
void create_history();
// Record n (from 1) of CMDS.LST rebuilt into a command line; false when the
// file holds fewer records.
bool history_line(int32_t n, C555& line);

} // namespace nimbo

// Keeps, lists ("CMDS", "LCMD"), shows ("CMD" + label) or recalls ("RPT" +
// label, with recall 1) history entries; labels 1-9 and A-L name entries 1
// to 21. Status kNoFailure: run the (possibly recalled) words;
// kHistoryListed: only listed or shown.
void LSTCMD(std::span<nimbo::C10> words, std::span<char> delims, int32_t recall,
            nimbo::LineStatus& status);

// CMDS.OUT: every line the processor runs, written as it is run.
#pragma once

#include "command/words.h"

namespace nimbo {

// Start of a run: CMDS.OUT anew in the program folder.
void open_command_log();
// CMDS.OUT closed (the next line logged opens it anew).
void close_command_log();

// The line's words appended to CMDS.OUT (opened with the first line).
void write_command_log(const WordList& l);

} // namespace nimbo

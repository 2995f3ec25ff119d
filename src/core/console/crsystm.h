// Running an outside program from a command line.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/console/statuses.h"

// Runs the command line (its words are the program and its arguments; no
// shell is involved) and waits for it. `status` receives the exit code; a
// code other than 0 is shown in an "Error" message box.
// The program does not call it: its tests do.
void CR_SYSTM(std::string_view command_line, nimbo::OutsideProgramStatus& status);

// The program entry: start-up, the unattended run of the program arguments
// (automatic mode) and the one shutdown sequence.
//
// Automatic mode: every argument but the last names a data file, opened
// with "OPEN"; the last is run as one command line; then the program
// stops. The exit status tells how it went: 0 when everything ran, else
// non-zero with a one-line reason on stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command/statuses.h"

namespace nimbo {

// The longest data-file name and command line an argument may give.
inline constexpr std::size_t kDataFileNameMax = 44;
inline constexpr std::size_t kCommandLineMax = 555;

// Start-up steps up to the run mode, for a run with `argument_count`
// program arguments (one or more: automatic mode), started by
// `command_line` (named in a crash report). The trace switch is cleared,
// then set when `trace` asks for it (the "--trace" option), so that the
// start-up's own routines trace too. False when the run must end
// (settings or USER\INITGRID.SPC unreadable); `reason` then says why.
bool start_up(std::string& reason, int32_t argument_count = 0, std::string_view command_line = {},
              bool trace = false);
// Runs the arguments unattended; returns the exit status, with the reason
// of a failure in `reason`.
int automatic_mode(const std::vector<std::string>& args, std::string& reason);
// Why the processor's status is a failure; empty for a status that is none
// (kNoFailure, kHistoryListed after a history listing, kLineListed after
// a file listing).
std::string command_failure(LineStatus status);
// Why the arguments are refused: a data-file name over 44 characters or a
// command line over 555; empty when they are taken.
std::string refused_arguments(const std::vector<std::string>& args);
// Deletes the run's working pictures, stroke files, label files and stored
// grids (STOS00-STOS99, STOV00-STOV99) and writes the farewell line.
void shut_down();

// The option that switches the trace on for the whole run: every routine
// then writes its start and end lines to the run log, NIMBOSCAN.LOG.
inline constexpr std::string_view kTraceOption = "--trace";

// The whole program: returns the process exit status. Without arguments
// (the trace option aside) it opens the main window and runs the event
// loop until the run ends; the trace option may stand anywhere among the
// arguments and is none of the data files or the line. `before_shutdown`,
// when given, runs after the unattended line, with the run's exit status,
// and before the shutdown deletes the kept pictures (a tool keeps the
// picture that way). The run holds its program folder from before its
// start-up until close_run_files() or the process's end: one that finds
// it held waits for the run that holds it (kit/folder_hold.h), or ends
// with kExitFolderInUse and the reason on stderr.
int program_entry(int argc, char** argv, const std::function<void(int)>& before_shutdown = {});
// Ends the process with `status` once every file the run holds open is
// written and closed (the run log, CMDS.OUT, GRIDS.OUT, the page file, the
// stroke file, stdout and stderr), without taking the heap and the
// libraries apart piece by piece; state that keeps a file open for writing
// from one line to the next closes it here too. A sanitizer build leaves the
// normal way, so that its leak check runs.
[[noreturn]] void end_process(int exit_code);
// Writes and closes the files end_process writes and closes, leaving the
// process as it is, then lets the next run have the program folder.
void close_run_files();

} // namespace nimbo

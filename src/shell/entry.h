// The program entry: start-up, the unattended run of the program arguments
// (automatic mode) and the one shutdown sequence.
//
// Automatic mode: every argument but the last names a data file, opened
// with "OPEN"; the last is run as one command line; then the program
// stops. The exit status tells how it went: 0 when everything ran, else
// non-zero with a one-line reason on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nimbo {

// Exit statuses of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCommandFailed = 1; // the command line failed
inline constexpr int kExitOpenFailed = 2;    // a data file argument did not open
inline constexpr int kExitStartFailed = 3;   // settings or initial request unreadable

// Start-up steps up to the run mode. False when the run must end (settings
// or USER\INITGRID.SPC unreadable); `reason` then says why.
bool start_up(std::string& reason);
// Runs the arguments unattended; returns the exit status, with the reason
// of a failure in `reason`.
int automatic_mode(const std::vector<std::string>& args, std::string& reason);
// Why the processor's status is a failure; empty for a status that is none
// (0, 1 after a history listing).
std::string command_failure(int32_t status);
// Deletes the run's working pictures, stroke and stored-grid files and
// writes the farewell line.
void shut_down();

// The whole program: returns the process exit status.
int program_entry(int argc, char** argv);

} // namespace nimbo

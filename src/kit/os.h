// Operating-system services of the kit: running programs, deleting and
// listing files, file sizes and dates, and a current directory of the kit's
// own (the process's working directory is never changed).
//
// Relative names are taken under the kit's current directory, which starts
// as the program folder; every name is resolved without regard to case and
// with "\" read as "/". File patterns use "*" and "?" in their last
// component ("*.*" matches every name).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/clock.h"

namespace nimbo {

// Error numbers of the kit's last file operation (0 when it succeeded).
enum KitError : int32_t {
    kKitOk = 0,
    kKitNoFile = 2,        // a named file or folder does not exist
    kKitNotStarted = 8,    // a program could not be started
    kKitDeleteFailed = 13, // a file or folder could not be deleted
    kKitNoDirectory = 14,  // a folder could not be made current
};

// Runs a program with an argument vector and waits for it; no shell is
// involved, so no character of an argument has a meaning of its own.
// argv[0] names the program: a name with a separator as a path, else an
// executable of that name in the program folder, else one on PATH. The
// program starts in the kit's current directory. Returns its exit code,
// 128 + the signal when a signal ended it, -1 when it could not be started.
int32_t run_program(const std::vector<std::string>& argv);
// The same, started in `folder`.
int32_t run_program(const std::vector<std::string>& argv, const std::filesystem::path& folder);
// A stand-in for starting programs (tests): it gets the argument vector and
// the folder the program would start in and returns the exit code, or -1
// for a program that could not be started. An empty runner puts the real
// one back.
using ProgramRunner = std::function<int32_t(const std::vector<std::string>& argv,
                                            const std::filesystem::path& folder)>;
void set_program_runner(ProgramRunner runner);
// Splits a command line into words at blanks; a double-quoted stretch keeps
// its blanks (the quotes are dropped).
std::vector<std::string> split_command_line(std::string_view line);

// The path of a name under the kit's current directory.
std::filesystem::path os_path(std::string_view name);
// Puts the kit's current directory back to the program folder.
void reset_current_directory();
// Sounds a tone; there is no loudspeaker here, so it is written to the run
// log as "BEEP".
void beep_tone(int32_t hertz, int32_t milliseconds);
// True when the name matches the pattern without regard to case.
bool wildcard_match(std::string_view pattern, std::string_view name);
// The operating system's name and release ("Linux 6.1.0").
std::string system_name();

} // namespace nimbo

// Runs a command line: its words form the argument vector (see run_program).
// The option is accepted for the callers' sake; every command is waited
// for. Returns the exit code.
int32_t IOsCommand(std::string_view command_line, int32_t option);
// Deletes the named file, or every file matching the pattern. A named file
// that does not exist or cannot be deleted, or a matching file that cannot
// be deleted, leaves error 13; a pattern that matches nothing is no error.
void IOsDeleteFile(std::string_view pattern);
// Makes a folder the kit's current directory ("..", relative or absolute).
void IOsDirChange(std::string_view folder);
// The kit's current directory.
std::string IOsDirName();
// Number of entries (files and folders) of the folder matching the pattern.
// The program does not call it: its tests do.
int32_t IOsDirCount(std::string_view folder, std::string_view pattern);
// Deletes an empty folder (error 13 otherwise).
// The program does not call it: its tests do.
void IOsDirDelete(std::string_view folder);
// Names of the files of the folder matching the pattern, sorted by name, at
// most `max_names` of them (all when negative).
std::vector<std::string> IOsDirInfo(std::string_view folder, std::string_view pattern,
                                    int32_t max_names = -1);
// True when the file or folder exists.
bool IOsExists(std::string_view name);
// The time of the file's last change, in UTC; false when it does not exist.
// The program does not call it: its tests do.
bool IOsFileDate(std::string_view name, nimbo::DateTime& date);
// The size of the file in bytes; -1 when it does not exist.
// The program does not call it: its tests do.
int64_t IOsFileSize(std::string_view name);
// The kit's error state: item 1 is the error number of the last file
// operation, cleared by reading it.
int32_t InfoError(int32_t item);
// Facts of the machine for the run log: item 18 the processor (8 on x86-64,
// else 0); items 3 (a Windows version number) and 25 are 0 here.
int32_t InfoDrive(int32_t item);

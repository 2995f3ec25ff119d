// Folders held by one process at a time. A run of the program holds its
// program folder, whose working files (the run log, the working directory
// of the open data files, the kept pictures, the dumps, the level and hour
// lists) it writes and reads back as its own: a second run there waits
// for the first, for a while, or is refused, naming the folder and the
// run that holds it. A conversion holds the data folder it writes into.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace nimbo {

// Takes the exclusive lock of the open file `fd` (a folder's or a lock
// file's): true where it is held. Where another process holds it,
// `waiting` is asked once whether to wait, and the lock is waited for up
// to `wait` (a negative wait: as long as it takes); false with errno
// EWOULDBLOCK where the wait ends first or is not taken, or with the
// system's error where the lock cannot be had at all (ENOLCK where the
// file system keeps no locks).
bool lock_exclusively(int fd, std::chrono::milliseconds wait, const std::function<bool()>& waiting);

// For the tests: every lock taken from now on fails at once with `error`
// (0: each goes as the system answers).
void set_lock_failure(int error);

// How long a run waits for another that holds its program folder.
inline constexpr std::chrono::seconds kProgramFolderWait{120};

// The file of the program folder whose lock holds the folder, and which
// names the run that holds it.
inline constexpr std::string_view kProgramFolderLock = "NIMBOSCAN.LCK";

// Holds the program folder `folder` for this run until
// release_program_folder() or the process ends; `run` names the run (its
// command line) to a run that finds the folder held, `window` that it is
// the window's session. A run that holds the folder is waited for up to
// `wait`, said once through `note`; a window's session, which holds it
// until the user closes the window, is not. The reason where the folder
// cannot be held, naming it and what holds it; else empty.
std::string hold_program_folder(const std::filesystem::path& folder, std::string_view run,
                                bool window, std::chrono::milliseconds wait,
                                const std::function<void(const std::string&)>& note);
// Lets the next run have the folder; nothing where none is held.
void release_program_folder();

} // namespace nimbo

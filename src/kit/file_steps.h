// The steps taken on the files the program and its tools write, each one
// checked: creating a file, writing into it, flushing it to the disk,
// closing it, moving it into place, removing it. A step on a file of the
// program's own that fails is noted with the file and the system's
// reason, so that the work that took it (a command line, the run) ends
// saying so, whichever routine wrote the file. A test may make any step
// fail, or stop the process there, through the file steps' hook.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo {

// The steps of the file layer.
enum class FileStep { Create, Write, Flush, Close, Move, Remove };
const char* step_name(FileStep step);

// Asked before each step with the file it is taken on (the destination of
// a move, the folder of a folder's flush; a file written under a hidden
// name and moved over its own is asked with its own name): 0 lets the
// step run, an error number fails it with that error, the step not taken;
// kStepTakenAsDone lets a flush pass without waiting for the disk. Empty:
// every step runs. For the tests.
using FileStepHook = std::function<int(FileStep, const std::filesystem::path&)>;
void set_file_step_hook(FileStepHook hook);
inline constexpr int kStepTakenAsDone = -1;

// What the hook makes of a step on `path`: 0, an error number, or
// kStepTakenAsDone.
int file_step_answer(FileStep step, const std::filesystem::path& path);
// False, with errno set to the hook's error, where the step is to fail.
bool step_allowed(FileStep step, const std::filesystem::path& path);

// Writes all of `bytes` to the open file `fd` (at `at`, else where it
// stands), again where a write is cut short or interrupted; false, with
// errno set and the failure noted under `file`, where it takes no more.
bool write_fully(int fd, const std::filesystem::path& file, std::string_view bytes,
                 long long at = -1);
// The data of `fd` on the disk; false, noted, where they cannot be.
bool flush_to_disk(int fd, const std::filesystem::path& file);
// Closes `fd`; false, noted, where its last writes fail.
bool close_checked(int fd, const std::filesystem::path& file);
// The names moved into or out of the folder `dir` on the disk. A folder
// that cannot be flushed (file systems that refuse it, a folder that
// cannot be opened) is no failure: the files themselves are on the disk.
void flush_folder(const std::filesystem::path& dir);

// A write of a file of the program's that failed, with the reason.
struct WriteFailure {
    std::filesystem::path file;
    std::string reason;
};
// Notes that a step on `file` failed with the error `error` (an errno);
// the reason is the system's, or what lies at the name where it is no
// file. A file is noted once until the notes are taken.
void note_write_failure(const std::filesystem::path& file, int error);
// The failures noted since the notes were last taken, oldest first; taken.
std::vector<WriteFailure> take_write_failures();
// Whether any failure waits to be taken.
bool write_failures_noted();
// "cannot write FILE: REASON".
std::string failure_words(const WriteFailure& failure);

} // namespace nimbo

// A data file that the writers fill at byte places, each piece written
// once where it belongs; its descriptor is at hand for pieces that lie in
// another file already and are copied in by the kernel. Bytes never
// written read as zeros once the file reaches past them.
//
// Every step the writers take on the files they make goes through here and
// is checked: creating a file, writing into it, flushing it to the disk,
// closing it, moving it into place, removing it. A failed step says which
// file and why. A test may make any step fail, or stop the process there,
// through the file steps' hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kit/file_steps.h"

namespace nimbo::pgdwriter {

// Writes all of `bytes` at byte `at` of the open file `fd`, again where a
// write is cut short or interrupted; false where the file takes no more.
bool write_all_at(int fd, std::span<const std::byte> bytes, int64_t at);

// The steps of the file layer and their hook are the program's own
// (kit/file_steps.h): one hook sees the writers' steps and the program's.
using nimbo::file_step_answer;
using nimbo::FileStep;
using nimbo::FileStepHook;
using nimbo::kStepTakenAsDone;
using nimbo::set_file_step_hook;
using nimbo::step_allowed;
using nimbo::step_name;

// "cannot <what> <path>: <the error's words>", from errno.
std::string step_failure(const std::string& what, const std::filesystem::path& path);

class PlacedFile {
  public:
    PlacedFile() = default;
    PlacedFile(const PlacedFile&) = delete;
    PlacedFile& operator=(const PlacedFile&) = delete;
    ~PlacedFile();

    // Makes the file new under its name: whatever lies there (a file left
    // by a run that did not end, a link planted at the name) is removed
    // first, and the file is created exclusively, never through a link.
    // False, with error() set, where it cannot.
    bool create(const std::filesystem::path& path);
    // Opens for flushing a file that was made elsewhere and moved to
    // `path` (never through a link).
    bool adopt(const std::filesystem::path& path);
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // Writes all of `bytes` at byte `at`.
    bool write(int64_t at, std::span<const unsigned char> bytes);
    // Lets `copy` write into the file at its descriptor, as one write step;
    // `copy` gives its own reason where it fails, which is kept with the
    // system's where there is one.
    bool write_with(const std::function<bool(int fd, std::string& error)>& copy);
    // Cuts or extends the file to `bytes`.
    bool resize(int64_t bytes);
    // Starts writing its data to the disk without waiting (advice only:
    // flush() still says whether they reached it). Files flushed together
    // after each has begun share the disk's writes of their folders and
    // inodes where one flush after another would repeat them.
    void begin_flush();
    // Its data on the disk.
    bool flush();
    // False where the file was not open or its last writes fail.
    bool close();
    // Why the last step failed: "cannot write <file>: <reason>".
    const std::string& error() const { return error_; }

  private:
    friend std::vector<std::string> flush_and_close(const std::vector<std::vector<PlacedFile*>>&);
    bool fail(const std::string& what);

    int fd_ = -1;
    std::filesystem::path path_;
    std::string error_;
};

// Flushes each group's files to the disk and closes them, as flush() then
// close() file after file would: the hook is asked in that order, and a
// group stops at its first failure (its later files stay open). The
// flushes themselves run a few at a time, so that the disk takes their
// writes and cache flushes together rather than one file's after
// another's; all of them are done when it returns. For each group, the
// reason of its first failure, else empty.
std::vector<std::string> flush_and_close(const std::vector<std::vector<PlacedFile*>>& groups);

// Moves the file `from` to `to` in one step (replacing a file or a link at
// `to`, never writing through it); the reason where it cannot, else empty.
std::string move_file(const std::filesystem::path& from, const std::filesystem::path& to);
// Flushes a folder's entries (the names moved into it or out of it) to the
// disk; the reason where it cannot, else empty.
std::string flush_folder(const std::filesystem::path& dir);
// Removes a file or a link (not what it points to); a name that is not
// there is no failure. The reason where it cannot, else empty.
std::string remove_file(const std::filesystem::path& path);

} // namespace nimbo::pgdwriter

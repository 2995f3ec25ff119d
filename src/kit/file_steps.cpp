/*
 * Wraps the system calls that write, flush and close files, so that each can be failed by a hook
 * and each failure is remembered. A step first asks the hook, then runs the call; on failure it
 * notes the file and reason and hands the error back in errno. The notes gather in one list for
 * the process until take_write_failures empties it.
 */
#include "kit/file_steps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "kit/record_resets.h"

namespace nimbo {

namespace {

FileStepHook& hook() {
    // Set by a test, which takes it back: needs no reset.
    static FileStepHook h;
    return h;
}

std::vector<WriteFailure>& noted() {
    static std::vector<WriteFailure> failures;
    return failures;
}
NIMBO_RECORD_RESET(noted, noted().clear());

// The reason of a failure at `file`: what lies at the name where a file
// was refused for being none, else the system's words for `error`.
std::string reason_of(const std::filesystem::path& file, int error) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link at the name gets the system's words instead.
    if ((error == EINVAL || error == EISDIR || error == ENXIO) && ::lstat(file.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return "a folder lies at its name";
        if (S_ISFIFO(st.st_mode)) return "a pipe lies at its name";
        return "a device or socket lies at its name";
    }
    // An error of 0 would read as success, so it is reported as an input/output error.
    return std::strerror(error != 0 ? error : EIO);
}

} // namespace

const char* step_name(FileStep step) {
    switch (step) {
    case FileStep::Create:
        return "create";
    case FileStep::Write:
        return "write";
    case FileStep::Flush:
        return "flush";
    case FileStep::Close:
        return "close";
    case FileStep::Move:
        return "move";
    case FileStep::Remove:
        return "remove";
    }
    return "?";
}

void set_file_step_hook(FileStepHook h) {
    hook() = std::move(h);
}

int file_step_answer(FileStep step, const std::filesystem::path& path) {
    return hook() ? hook()(step, path) : 0;
}

bool step_allowed(FileStep step, const std::filesystem::path& path) {
    const int error = file_step_answer(step, path);
    // kStepTakenAsDone is negative and so counts as allowed here; flush_to_disk is where it has
    // its own meaning.
    if (error <= 0) return true;
    errno = error;
    return false;
}

bool write_fully(int fd, const std::filesystem::path& file, std::string_view bytes, long long at) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // The hook is asked once for the whole write, not for each piece, and also when there are no
    // bytes.
    bool ok = step_allowed(FileStep::Write, file);
    while (ok && n > 0) {
        const ssize_t w = at < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, static_cast<off_t>(at));
        if (w < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno; without this the loop would report a stale
        // one.
        if (w == 0) errno = ENOSPC;
        ok = w > 0;
        if (!ok) break;
        p += w;
        n -= static_cast<std::size_t>(w);
        // If 4 of 10 bytes go in at offset 100, the next round writes the remaining 6 at 104. With
        // a negative offset the descriptor's own position moves instead.
        if (at >= 0) at += w;
    }
    if (!ok) {
        // Noting the failure may make system calls of its own, so errno is saved and put back for
        // the caller.
        const int error = errno;
        note_write_failure(file, error);
        errno = error;
    }
    return ok;
}

bool flush_to_disk(int fd, const std::filesystem::path& file) {
    const int answer = file_step_answer(FileStep::Flush, file);
    if (answer == kStepTakenAsDone) return true;
    // A positive answer becomes the error and skips fsync; 0 goes on to the real call.
    errno = answer;
    if (answer == 0 && ::fsync(fd) == 0) return true;
    const int error = errno;
    note_write_failure(file, error);
    errno = error;
    return false;
}

bool close_checked(int fd, const std::filesystem::path& file) {
    int error = 0;
    if (!step_allowed(FileStep::Close, file)) error = errno;
    // Closed even when the hook refused the step, so the descriptor does not leak. The earlier
    // error wins over one from close.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    note_write_failure(file, error);
    errno = error;
    return false;
}

void flush_folder(const std::filesystem::path& dir) {
    // The file systems that cannot flush a folder's names keep them by
    // themselves, or not at all: either way there is nothing to be done.
    if (file_step_answer(FileStep::Flush, dir) != 0) return;
    // A file name without a folder part has an empty parent, which means the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    static_cast<void>(::fsync(fd));
    ::close(fd);
}

void note_write_failure(const std::filesystem::path& file, int error) {
    std::vector<WriteFailure>& all = noted();
    // Paths are compared as written, so "a.txt" and "./a.txt" are two entries. The first reason
    // for a file is kept, later ones dropped.
    if (std::any_of(all.begin(), all.end(), [&](const WriteFailure& f) { return f.file == file; }))
        return;
    all.push_back({file, reason_of(file, error)});
}

std::vector<WriteFailure> take_write_failures() {
    return std::exchange(noted(), {});
}

bool write_failures_noted() {
    return !noted().empty();
}

std::string failure_words(const WriteFailure& failure) {
    return "cannot write " + failure.file.string() + ": " + failure.reason;
}

} // namespace nimbo

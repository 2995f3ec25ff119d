#include "pgdwriter/placed_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace nimbo::pgdwriter {

namespace {

std::string error_words(int error) {
    return std::strerror(error);
}

} // namespace

std::string step_failure(const std::string& what, const std::filesystem::path& path) {
    const int error = errno;
    return "cannot " + what + " " + path.string() + ": " + error_words(error);
}

bool write_all_at(int fd, std::span<const std::byte> bytes, int64_t at) {
    const std::byte* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w == 0) errno = ENOSPC;
        if (w <= 0) return false;
        p += w;
        at += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

PlacedFile::~PlacedFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool PlacedFile::fail(const std::string& what) {
    error_ = step_failure(what, path_);
    return false;
}

bool PlacedFile::create(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_ = path;
    if (!step_allowed(FileStep::Create, path)) return fail("create");
    // What lies at the name goes first: a file of a run that did not end,
    // or a link that would send the writes elsewhere.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail("create");
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd_ >= 0 || fail("create");
}

bool PlacedFile::adopt(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    return fd_ >= 0 || fail("open");
}

bool PlacedFile::write(int64_t at, std::span<const unsigned char> bytes) {
    if (!step_allowed(FileStep::Write, path_)) return fail("write");
    return write_all_at(fd_, std::as_bytes(bytes), at) || fail("write");
}

bool PlacedFile::write_with(const std::function<bool(int fd, std::string& error)>& copy) {
    if (!step_allowed(FileStep::Write, path_)) return fail("write");
    errno = 0;
    std::string why;
    if (copy(fd_, why)) return true;
    const int error = errno;
    error_ = "cannot write " + path_.string() + ": " + why;
    if (error != 0) error_ += " (" + error_words(error) + ")";
    return false;
}

bool PlacedFile::resize(int64_t bytes) {
    if (!step_allowed(FileStep::Write, path_)) return fail("write");
    return ::ftruncate(fd_, bytes) == 0 || fail("write");
}

void PlacedFile::begin_flush() {
#ifdef SYNC_FILE_RANGE_WRITE
    if (fd_ >= 0) static_cast<void>(::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE));
#endif
}

bool PlacedFile::flush() {
    const int answer = file_step_answer(FileStep::Flush, path_);
    if (answer == kStepTakenAsDone) return true;
    errno = answer;
    return (answer == 0 && ::fsync(fd_) == 0) || fail("flush");
}

bool PlacedFile::close() {
    const int fd = fd_;
    fd_ = -1;
    if (fd < 0) {
        errno = EBADF;
        return fail("close");
    }
    if (!step_allowed(FileStep::Close, path_)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return fail("close");
    }
    return ::close(fd) == 0 || fail("close");
}

namespace {

// Flushes under way at once: enough for the disk to take several cache
// flushes as one, few enough that the threads cost little on one core.
constexpr std::size_t kFlushesAtOnce = 4;

// Runs fsync on each descriptor, a few at a time; each one's error number
// (0 where it went) in `errors`.
void fsync_together(const std::vector<int>& fds, std::vector<int>& errors) {
    errors.assign(fds.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < fds.size();)
            errors[k] = ::fsync(fds[k]) == 0 ? 0 : errno;
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min(kFlushesAtOnce, fds.size()) - (fds.empty() ? 0 : 1);
    for (std::size_t k = 0; k < wanted; ++k) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no thread to be had: the flushes run here
        }
    }
    work();
    for (std::thread& t : helpers)
        t.join();
}

} // namespace

std::vector<std::string> flush_and_close(const std::vector<std::vector<PlacedFile*>>& groups) {
    std::vector<std::string> why(groups.size());
    // The hook's answers first, in the order of the steps: each file's
    // flush, then its close; a failed step ends its group there.
    struct Step {
        PlacedFile* file;
        std::size_t group;
        bool flush; // else the hook took the flush as done
    };
    std::vector<Step> steps;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (PlacedFile* f : groups[g]) {
            if (f->fd_ < 0) continue;
            const int answer = file_step_answer(FileStep::Flush, f->path_);
            if (answer > 0) {
                errno = answer;
                f->fail("flush");
                why[g] = f->error();
                break;
            }
            if (!step_allowed(FileStep::Close, f->path_)) {
                const int error = errno;
                ::close(f->fd_);
                f->fd_ = -1;
                errno = error;
                f->fail("close");
                why[g] = f->error();
                break;
            }
            steps.push_back({f, g, answer == 0});
        }
    }
    std::vector<int> fds, errors;
    for (const Step& s : steps)
        if (s.flush) fds.push_back(s.file->fd_);
    fsync_together(fds, errors);
    // Then the outcomes in the same order: a flush or close that failed
    // comes before any later step of its group.
    std::vector<bool> stopped(groups.size(), false);
    std::size_t flushed = 0;
    for (const Step& s : steps) {
        const int error = s.flush ? errors[flushed++] : 0;
        if (stopped[s.group]) continue;
        PlacedFile& f = *s.file;
        if (error != 0) {
            errno = error;
            f.fail("flush");
        } else {
            const int fd = f.fd_;
            f.fd_ = -1;
            if (::close(fd) == 0) continue;
            f.fail("close");
        }
        why[s.group] = f.error();
        stopped[s.group] = true;
    }
    return why;
}

std::string move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (step_allowed(FileStep::Move, to) && std::rename(from.c_str(), to.c_str()) == 0) return {};
    return step_failure("move " + from.string() + " to", to);
}

std::string flush_folder(const std::filesystem::path& dir) {
    const int answer = file_step_answer(FileStep::Flush, dir);
    if (answer == kStepTakenAsDone) return {};
    errno = answer;
    if (answer != 0) return step_failure("flush the folder", dir);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return step_failure("flush the folder", dir);
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced ? std::string() : step_failure("flush the folder", dir);
}

std::string remove_file(const std::filesystem::path& path) {
    if (step_allowed(FileStep::Remove, path) && (::unlink(path.c_str()) == 0 || errno == ENOENT))
        return {};
    return step_failure("remove", path);
}

} // namespace nimbo::pgdwriter

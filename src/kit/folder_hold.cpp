#include "kit/folder_hold.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/record_resets.h"

namespace nimbo {

namespace {

int& lock_failure() {
    static int error = 0;
    return error;
}

// The lock file of the program folder this process holds, -1 where none,
// and the process that took it (a child forked since holds it with it).
struct Held {
    int fd = -1;
    pid_t by = 0;
};
Held& held_folder() {
    static Held held;
    return held;
}

// Whether the lock of `fd` is had now: 1 held, 0 held elsewhere, -1 not to
// be had (errno set).
int try_lock(int fd) {
    if (lock_failure() != 0) {
        errno = lock_failure();
        return -1;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? 0 : -1;
    }
    return 1;
}

// The first line of a program folder's lock file: who holds it.
constexpr std::string_view kWindowHolder = "window", kRunHolder = "run";

struct Holder {
    bool window = false;
    std::string who; // the run and its process, or "another run"
};

// What the lock file `fd` of the holding run says.
Holder holder_of(int fd) {
    std::string text;
    char buf[1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > 4096) break;
        text.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
    Holder h;
    const std::size_t end = text.find('\n');
    const std::size_t last = end == std::string::npos ? end : text.find('\n', end + 1);
    if (end != std::string::npos && last != std::string::npos) {
        h.window = std::string_view(text).substr(0, end) == kWindowHolder;
        h.who = text.substr(end + 1, last - end - 1);
    }
    if (h.who.empty()) h.who = "another run";
    if (h.window) h.who = "the window of " + h.who;
    return h;
}

// Names this run in the lock file `fd`: the run, its process and when it
// took the folder.
void name_holder(int fd, std::string_view run, bool window) {
    char since[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(since, sizeof since, "%Y-%m-%d %H:%M:%S", &local);
    const std::string text = std::string(window ? kWindowHolder : kRunHolder) + "\n" +
                             std::string(run) + " (process " + std::to_string(::getpid()) +
                             ", since " + since + ")\n";
    // Only a name to say: a run that cannot write it holds the folder all
    // the same.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

} // namespace

NIMBO_RECORD_RESET(lock_failure, lock_failure() = 0);
NIMBO_RECORD_RESET(held_folder, release_program_folder());

void set_lock_failure(int error) {
    lock_failure() = error;
}

bool lock_exclusively(int fd, std::chrono::milliseconds wait,
                      const std::function<bool()>& waiting) {
    const int now = try_lock(fd);
    if (now != 0) return now == 1;
    if (waiting && !waiting()) {
        errno = EWOULDBLOCK;
        return false;
    }
    if (wait.count() < 0) {
        while (::flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) return false;
        return true;
    }
    // No lock call waits for a while only: it is asked again and again.
    const auto until = std::chrono::steady_clock::now() + wait;
    for (auto pause = std::chrono::milliseconds(5);;
         pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
        if (std::chrono::steady_clock::now() >= until) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(pause);
        if (const int got = try_lock(fd); got != 0) return got == 1;
    }
}

std::string hold_program_folder(const std::filesystem::path& folder, std::string_view run,
                                bool window, std::chrono::milliseconds wait,
                                const std::function<void(const std::string&)>& note) {
    release_program_folder();
    const std::string cannot =
        "cannot hold the program folder " + folder.string() + " for this run: ";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path lock = resolve_under(folder, kProgramFolderLock);
    if (const std::string what = no_file_at(lock); !what.empty())
        return cannot + lock.string() + " is " + what + ", not a file";
    const int fd = open_own_file(lock, OwnWrite::Update, true);
    if (fd < 0) {
        // A folder this run cannot write in needs no hold: no file of it
        // changes, and start-up says what it cannot write.
        if (errno == EROFS || errno == EACCES || errno == EPERM) return {};
        return cannot + "cannot open " + lock.string() + ": " + std::strerror(errno);
    }
    Holder holder;
    const bool held = lock_exclusively(fd, wait, [&] {
        holder = holder_of(fd);
        if (holder.window) return false;
        if (note)
            note("waiting for " + holder.who + ", which holds the program folder " +
                 folder.string());
        return true;
    });
    const int error = errno;
    if (held) {
        name_holder(fd, run, window);
        held_folder() = {fd, ::getpid()};
        return {};
    }
    if (error != EWOULDBLOCK) {
        ::close(fd);
        return cannot + "its lock " + lock.string() + " cannot be taken (" + std::strerror(error) +
               "), so that another run there could not be kept out";
    }
    if (!holder.window) holder = holder_of(fd); // who holds it now
    ::close(fd);
    if (holder.window)
        return "the program folder " + folder.string() + " is in use by " + holder.who +
               ": close it, or give this run a program folder of its own (NIMBOSCAN_HOME)";
    return "the program folder " + folder.string() + " is still in use after " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
           " seconds by " + holder.who;
}

void release_program_folder() {
    Held& held = held_folder();
    if (held.fd < 0) return;
    // A run that finds the folder free reads nobody's name in it. A child
    // lets go of its copy only: the lock stays its parent's.
    if (held.by == ::getpid()) {
        [[maybe_unused]] const int cut = ::ftruncate(held.fd, 0);
    }
    ::close(held.fd);
    held = {};
}

} // namespace nimbo

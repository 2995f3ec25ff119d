#include "isolate.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nimbo::converters {

std::string ChildOutcome::stopped() const {
    if (timed_out) return "time limit";
    if (signal != 0) return "signal " + std::to_string(signal);
    return "exit status " + std::to_string(exit_status);
}

ChildMark::ChildMark() {
    void* m = mmap(nullptr, 2 * sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE,
                   MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    auto* words = static_cast<std::atomic<int64_t>*>(m);
    for (int k = 0; k < 2; ++k)
        new (&words[k]) std::atomic<int64_t>(0);
    words_ = words;
}

ChildMark::~ChildMark() {
    if (words_) munmap(words_, 2 * sizeof(std::atomic<int64_t>));
}

void ChildMark::set(int64_t first, int64_t second) {
    if (!words_) return;
    words_[1].store(second);
    words_[0].store(first);
}

int64_t ChildMark::first() const {
    return words_ ? words_[0].load() : 0;
}

int64_t ChildMark::second() const {
    return words_ ? words_[1].load() : 0;
}

namespace {

// The processor time a child has used so far, in seconds; -1 where it cannot
// be read.
double child_cpu_seconds(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read) return -1;
    // The command name in parentheses may hold blanks: count from its end.
    const char* p = std::strrchr(line, ')');
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    // After the name: state, then 10 fields before utime and stime.
    if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                    &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

ChildOutcome run_in_child(const std::function<int(int out)>& work, double seconds) {
    ChildOutcome r;
    r.exit_status = -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return r;
    }
    if (pid == 0) {
        // The child's time is kept by its parent, and it holds what the
        // parent holds (the data folder among them): it ends with the
        // parent, also where the parent is killed before the child
        // started.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
        close(fds[0]);
        int status = 125;
        try {
            status = work(fds[1]);
        } catch (...) {
        }
        _exit(status);
    }
    close(fds[1]);

    // The time allowed is the child's own processor time: on a busy machine
    // a child that gets a share of a core is given the wall time it needs.
    // One that waits without working ends when the backstop in wall time
    // is reached.
    using Clock = std::chrono::steady_clock;
    const auto after = [](double s) {
        return Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const double limit = std::max(seconds, 0.0);
    auto deadline = after(limit);
    const auto backstop = after(10 * limit + 1);
    const auto left_ms = [&] {
        for (;;) {
            const auto now = Clock::now();
            if (now < deadline)
                return std::max<long long>(
                    1,
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
            if (now >= backstop) return 0LL;
            const double used = child_cpu_seconds(pid);
            if (used < 0 || used >= limit) return 0LL;
            deadline = std::min(after(limit - used), backstop);
        }
    };
    // Read the child's output until it closes it (it ends) or time is up.
    unsigned char buf[65536];
    for (;;) {
        const auto left = left_ms();
        if (left <= 0) {
            r.timed_out = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue; // the deadline is tested above
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            r.output.insert(r.output.end(), buf, buf + n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);

    // Wait for the end of the child, within the same time.
    if (r.timed_out) kill(pid, SIGKILL);
    int status = 0;
    for (;;) {
        const pid_t w = waitpid(pid, &status, r.timed_out ? 0 : WNOHANG);
        if (w == pid) break;
        if (w < 0) {
            if (errno == EINTR) continue;
            return r;
        }
        if (left_ms() <= 0) {
            r.timed_out = true;
            kill(pid, SIGKILL);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        r.exit_status = WEXITSTATUS(status);
        r.finished = r.exit_status == 0 && !r.timed_out;
    }
    return r;
}

} // namespace nimbo::converters

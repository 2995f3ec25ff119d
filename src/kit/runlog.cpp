#include "kit/runlog.h"
#include "kit/file_steps.h"
#include "kit/own_files.h"
#include "kit/runlog_held.h"

#include <csignal>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace nimbo::runlog {
namespace {

struct State {
    int fd = -1;
    std::filesystem::path file; // the log's
    bool failed = false;        // a write of it failed: it takes no more
    std::string buffer;
    bool capturing = false;
    std::vector<std::string> lines;
    bool handlers = false;
    void (*hook)() = nullptr;                 // run at every line
    std::string crash_file;                   // where a crash is reported, empty for nowhere
    std::string crash_text;                   // what follows the signal number
    int held = 0;                             // HeldLines standing
    std::string set_aside;                    // the lines SetAsideLines set aside
    std::vector<std::string> set_aside_lines; // the same, where captured
    // Where each SetAsideLines standing, outermost first, starts in them.
    std::vector<std::pair<std::size_t, std::size_t>> aside_starts;
};

// Lines held past this are written all the same.
constexpr std::size_t kHeldBytes = std::size_t(1) << 16;

State& st() {
    // The log of the whole run (a test clears what it captured): needs no reset.
    static State* s = new State; // lives until the process ends, for the exit hooks
    return *s;
}

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// The crash report: the signal and the command line, written with the
// calls a signal handler may make.
void write_crash_report(const State& s, int sig) {
    if (s.crash_file.empty()) return;
    const int fd = open_own_file(s.crash_file.c_str(), OwnWrite::Replace);
    if (fd < 0) return;
    static constexpr char head[] = "NIMBOSCAN CRASH: SIGNAL ";
    write_all(fd, head, sizeof head - 1);
    char digits[12];
    int n = 0;
    unsigned v = static_cast<unsigned>(sig);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 12);
    for (int k = n - 1; k >= 0; --k)
        write_all(fd, &digits[k], 1);
    write_all(fd, s.crash_text.data(), s.crash_text.size());
    ::close(fd);
}

void crash_handler(int sig) {
    State& s = st();
    if (s.fd >= 0 && !s.buffer.empty()) write_all(s.fd, s.buffer.data(), s.buffer.size());
    if (s.fd >= 0 && !s.set_aside.empty()) write_all(s.fd, s.set_aside.data(), s.set_aside.size());
    write_crash_report(s, sig);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_handlers() {
    State& s = st();
    if (s.handlers) return;
    s.handlers = true;
    std::atexit([] { flush(); });
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(sig, crash_handler);
}

} // namespace

bool open(const std::filesystem::path& file) {
    State& s = st();
    if (s.fd >= 0) {
        flush();
        close_checked(s.fd, s.file);
    }
    s.file = file;
    s.failed = false;
    s.fd = open_own_file(file, OwnWrite::Replace);
    install_handlers();
    flush();
    return s.fd >= 0;
}

bool is_open() {
    return st().fd >= 0;
}

void crash_report_to(const std::filesystem::path& file, std::string_view command_line) {
    State& s = st();
    s.crash_file = file.string();
    s.crash_text = "\nCOMMAND LINE: " + std::string(command_line) + "\n";
    install_handlers();
}

namespace {

// Each line reaches the file at once, so the log can be followed, unless
// lines are held for a short while.
void write_unless_held(State& s) {
    if (s.fd >= 0 && (s.held == 0 || s.buffer.size() >= kHeldBytes)) flush();
}

} // namespace

void line(std::string_view text) {
    State& s = st();
    const bool aside = !s.aside_starts.empty();
    std::string& to = aside ? s.set_aside : s.buffer;
    to.push_back(' ');
    to.append(text);
    to.push_back('\n');
    if (s.capturing) (aside ? s.set_aside_lines : s.lines).emplace_back(text);
    if (!aside) write_unless_held(s);
    if (s.hook) s.hook();
    // Without a log file the lines wait in memory, bounded.
    if (s.fd < 0 && s.buffer.size() > (1u << 22)) s.buffer.erase(0, s.buffer.size() / 2);
}

HeldLines::HeldLines() {
    ++st().held;
}

HeldLines::~HeldLines() {
    State& s = st();
    if (--s.held == 0) flush();
}

SetAsideLines::SetAsideLines() {
    State& s = st();
    level_ = s.aside_starts.size();
    s.aside_starts.emplace_back(s.set_aside.size(), s.set_aside_lines.size());
}

SetAsideLines::~SetAsideLines() {
    State& s = st();
    const auto [bytes, lines] = s.aside_starts[level_];
    s.set_aside.resize(bytes);
    s.set_aside_lines.resize(lines);
    s.aside_starts.resize(level_);
}

// The outermost scope puts its lines into the log; an inner one hands them
// to the scope around it, whose end or keep() decides for them.
void SetAsideLines::keep() {
    State& s = st();
    auto& [bytes, lines] = s.aside_starts[level_];
    if (level_ == 0) {
        s.buffer.append(s.set_aside, bytes);
        s.lines.insert(s.lines.end(), s.set_aside_lines.begin() + static_cast<long>(lines),
                       s.set_aside_lines.end());
        s.set_aside.resize(bytes);
        s.set_aside_lines.resize(lines);
        write_unless_held(s);
        return;
    }
    bytes = s.set_aside.size();
    lines = s.set_aside_lines.size();
}

void set_line_hook(void (*hook)()) {
    st().hook = hook;
}

void flush() {
    State& s = st();
    if (s.fd < 0 || s.buffer.empty()) return;
    // A log that takes no more is noted once (kit/file_steps.h), not
    // written at again: the lines after it are lost, and that is said.
    if (!s.failed) s.failed = !write_fully(s.fd, s.file, s.buffer);
    s.buffer.clear();
}

void close() {
    State& s = st();
    flush();
    if (s.fd >= 0) close_checked(s.fd, s.file);
    s.fd = -1;
}

void capture(bool on) {
    st().capturing = on;
}
const std::vector<std::string>& captured() {
    return st().lines;
}
void clear_captured() {
    st().lines.clear();
}
bool captured_contains(std::string_view text) {
    for (const auto& l : st().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace nimbo::runlog

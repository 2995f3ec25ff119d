/*
 * Runs the program for tests and gathers each run's exit status and the text left in stdout.txt
 * and stderr.txt. A run takes one of three ways: a new process by fork and execve, a session
 * inside a long-lived child that takes requests over a pair of pipes, or a session in the calling
 * process. The last two share run_session, which points the descriptors and program state at the
 * run's folder. ProgramSessions falls back to a new process when it has no child or an argument
 * looks like an option. Other helpers spread cases over folder copies and parse grid dumps.
 */
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kit/paths.h"
#include "kit/record_resets.h"
#include "setup/user_files.h"
#include "shell/entry.h"

extern char** environ;

namespace fs = std::filesystem;

namespace nimbo::testing {

namespace {
// Given to alarm(), whose SIGALRM ends the whole process unless handled, so a hung session takes
// its serving process with it.
constexpr unsigned kRunLimitSeconds = 300;
// Both ends of the exchange rely on these numbers: the constructor of ProgramSessions puts the
// pipes here before execve, and serve_program_sessions uses them without being told.
constexpr int kRequestFd = 3, kReplyFd = 4;

// Whole writes and reads of a pipe.
bool write_all(int fd, const std::string& text) {
    // write may take only part of the text, so the loop goes on from the first byte not yet taken.
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}
bool read_exactly(int fd, std::string& text, std::size_t size) {
    text.resize(size);
    for (std::size_t at = 0; at < size;) {
        const ssize_t n = ::read(fd, text.data() + at, size - at);
        // End of the pipe (0) counts as a failure too: a text cut short is not passed on.
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}
// One number and its newline.
bool read_number(int fd, long& value) {
    std::string digits;
    // Read byte by byte, since the bytes after the newline belong to the text that follows and a
    // larger read would swallow them.
    for (char c = 0; ::read(fd, &c, 1) == 1;) {
        if (c == '\n') {
            value = std::strtol(digits.c_str(), nullptr, 10);
            return !digits.empty();
        }
        digits += c;
    }
    return false;
}

// A request: the count of its texts, then each text's length and bytes
// (the folder, then the program's arguments from its name on).
std::string request_of(const std::vector<std::string>& texts) {
    // The texts "/tmp/a" and "x" become "2\n6\n/tmp/a1\nx". With the length ahead of each text,
    // blanks and newlines inside an argument need no escaping.
    std::string r = std::to_string(texts.size()) + "\n";
    for (const std::string& t : texts)
        r += std::to_string(t.size()) + "\n" + t;
    return r;
}
bool read_request(int fd, std::vector<std::string>& texts) {
    long count = 0;
    if (!read_number(fd, count)) return false;
    // A negative count becomes an empty request, which the serving loop takes as its end.
    texts.assign(static_cast<std::size_t>(std::max(count, 0L)), {});
    for (std::string& t : texts) {
        long size = 0;
        if (!read_number(fd, size) || !read_exactly(fd, t, static_cast<std::size_t>(size)))
            return false;
    }
    return true;
}

// An argument the program's main takes for an option ("-x", "--word").
bool option_like(const std::string& a) {
    // "-5" and "-.5" are numbers and a lone "-" is too short, so none of them counts as an option.
    return a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1])) &&
           a[1] != '.';
}

// One session in the folder: stdout and stderr to its files, as run_program
// has them.
int run_session(const fs::path& folder, std::vector<std::string>& argv) {
    setenv("NIMBOSCAN_HOME", folder.c_str(), 1);
    reset_registered_records();
    // Found again from NIMBOSCAN_HOME on first use, and seeded, as a process
    // of its own finds it.
    set_program_folder({}, false);
    // Text still buffered from before belongs to the old outputs; left unflushed, it would land in
    // this session's files.
    std::fflush(nullptr);
    // Copies of the present outputs, put back on 1 and 2 after the run.
    const int out = dup(1), err = dup(2);
    const int out_file =
        ::open((folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_file =
        ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_file >= 0) dup2(out_file, 1);
    if (err_file >= 0) dup2(err_file, 2);
    std::vector<char*> a;
    for (std::string& s : argv)
        a.push_back(s.data());
    // argv ends with a null pointer, as main expects; the pointers reach into the strings of
    // `argv`, which must stay unchanged during the run.
    a.push_back(nullptr);
    alarm(kRunLimitSeconds);
    const int status = program_entry(static_cast<int>(argv.size()), a.data());
    // Cancelled at once, or the alarm would later end this process while it waits for a request or
    // runs other tests.
    alarm(0);
    close_run_files();
    dup2(out, 1);
    dup2(err, 2);
    for (const int fd : {out, err, out_file, err_file})
        if (fd >= 0) ::close(fd);
    return status;
}
} // namespace

ProgramOutcome run_in_this_process(const fs::path& folder, const std::vector<std::string>& args) {
    const char* home = std::getenv("NIMBOSCAN_HOME");
    // Copied, because the setenv in run_session may replace the storage `home` points to.
    // Afterwards `home` only tells whether the variable was set.
    const std::string was = home ? home : "";
    const fs::path folder_was = program_folder();
    std::vector<std::string> argv{"nimboscan"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramOutcome r;
    r.exit_status = run_session(folder, argv);
    r.err = read_text(folder / "stderr.txt");
    r.out = read_text(folder / "stdout.txt");
    if (home)
        setenv("NIMBOSCAN_HOME", was.c_str(), 1);
    else
        unsetenv("NIMBOSCAN_HOME");
    set_program_folder(folder_was, false);
    return r;
}

int serve_program_sessions() {
    // Ends when the other side closes the request pipe, or on a request without both a folder and
    // a program name.
    for (std::vector<std::string> texts; read_request(kRequestFd, texts) && texts.size() > 1;) {
        const fs::path folder = texts[0];
        texts.erase(texts.begin());
        if (!write_all(kReplyFd, std::to_string(run_session(folder, texts)) + "\n")) break;
    }
    return 0;
}

ProgramSessions::ProgramSessions(fs::path program) : program_(std::move(program)) {
    // Closed on execve, so that no other program a test starts meanwhile
    // holds them open.
    int requests[2], replies[2];
    if (pipe2(requests, O_CLOEXEC) != 0) return;
    if (pipe2(replies, O_CLOEXEC) != 0) {
        ::close(requests[0]);
        ::close(requests[1]);
        return;
    }
    // Made before the fork: the child of a process with threads allocates
    // nothing before execve.
    std::string self = "/proc/self/exe", option(kSessionsOption);
    // The child starts this same executable again, with the option that asks for sessions.
    char* argv[] = {self.data(), option.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // Above the two descriptors first, then onto them, kept open.
        const int request = fcntl(requests[0], F_DUPFD, 10);
        const int reply = fcntl(replies[1], F_DUPFD, 10);
        dup2(request, kRequestFd);
        dup2(reply, kReplyFd);
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0) dup2(null, 0);
        execve(argv[0], argv, environ);
        // _exit, not exit: the child must not run the parent's exit handlers or flush its copied
        // buffers.
        _exit(127);
    }
    ::close(requests[0]);
    ::close(replies[1]);
    // The child's ends are closed here, so if the child dies, reading a reply meets the end of the
    // pipe instead of waiting forever.
    requests_ = requests[1];
    replies_ = replies[0];
    pid_ = pid;
}

ProgramSessions::~ProgramSessions() {
    finish();
}

ProgramOutcome ProgramSessions::run(const fs::path& folder, const std::vector<std::string>& args) {
    if (pid_ <= 0 || std::any_of(args.begin(), args.end(), option_like))
        return run_program(program_, folder, args);
    // Removed so that a grid dump from an earlier run cannot pass for this one's.
    fs::remove(folder / "GRIDS.OUT");
    std::vector<std::string> texts{folder.string(), program_.string()};
    texts.insert(texts.end(), args.begin(), args.end());
    ProgramOutcome r;
    long status = -1;
    if (!write_all(requests_, request_of(texts)) || !read_number(replies_, status)) {
        // Collects the child's status and clears pid_, so later calls of run start a process each.
        finish();
        r.err = "the process of the sessions ended, status " + std::to_string(ended_) + "\n";
        return r;
    }
    r.exit_status = static_cast<int>(status);
    r.err = read_text(folder / "stderr.txt");
    r.out = read_text(folder / "stdout.txt");
    return r;
}

// May be called again: once the child is collected, the stored status is returned. The pipes are
// closed before waitpid because the child leaves its loop only when the requests end; waiting
// first would hang both.
int ProgramSessions::finish() {
    if (pid_ <= 0) return ended_;
    ::close(requests_);
    ::close(replies_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended_;
}

std::string run_side_by_side(const fs::path& folder, const fs::path& program, std::size_t copies,
                             std::size_t count, const SideBySideCase& one) {
    // Listed before RUNS is made, so that the copies do not take in RUNS itself.
    const std::vector<fs::directory_entry> made(fs::directory_iterator(folder), {});
    std::vector<fs::path> folders;
    for (std::size_t k = 0; k < copies; ++k) {
        folders.push_back(folder / "RUNS" / std::to_string(k));
        fs::create_directories(folders.back());
        for (const fs::directory_entry& e : made)
            fs::copy(e.path(), folders.back() / e.path().filename(), fs::copy_options::recursive);
    }
    // Each worker appends only to its own string, so no lock is needed.
    std::vector<std::string> failures(copies);
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < copies; ++k)
        workers.emplace_back([&, k] {
            ProgramSessions sessions(program);
            // With 3 copies and 7 cases, copy 0 runs cases 0, 3 and 6, copy 1 runs 1 and 4, copy 2
            // runs 2 and 5. Cases of one copy share its folder, one after another.
            for (std::size_t i = k; i < count; i += copies)
                failures[k] += one(i, folders[k], sessions);
            // Called here rather than left to the destructor, which would drop the status.
            if (const int ended = sessions.finish(); ended != 0)
                failures[k] += "the sessions of copy " + std::to_string(k) + " ended with status " +
                               std::to_string(ended) + "\n";
        });
    for (std::thread& w : workers)
        w.join();
    std::string all;
    for (const std::string& f : failures)
        all += f;
    return all;
}

fs::path built_program() {
    const char* bin = std::getenv("NIMBO_BIN_DIR");
    if (!bin) return {};
    return fs::path(bin) / "nimboscan";
}

ProgramOutcome run_program(const fs::path& program, const fs::path& folder,
                           const std::vector<std::string>& args) {
    fs::remove(folder / "GRIDS.OUT");
    return run_program_in_folder_as_left(program, folder, args);
}

ProgramOutcome run_program_in_folder_as_left(const fs::path& program, const fs::path& folder,
                                             const std::vector<std::string>& args,
                                             unsigned limit_seconds,
                                             const fs::path& output_folder) {
    const fs::path outputs = output_folder.empty() ? folder : output_folder;
    const fs::path err = outputs / "stderr.txt", out = outputs / "stdout.txt";
    std::vector<std::string> env{"NIMBOSCAN_HOME=" + folder.string(), "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // Inherited values of the two variables are left out, so each name stands once in the
        // environment.
        if (v.rfind("NIMBOSCAN_HOME=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(v);
    }
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Pointers are taken only once both lists are complete, as a further push_back could move the
    // strings.
    std::vector<char*> a, e;
    for (auto& s : argv)
        a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env)
        e.push_back(s.data());
    e.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        const int fd1 = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd1 >= 0) dup2(fd1, 1);
        // A run that never ends (a wait nobody answers) is ended here:
        // the alarm outlives execve.
        alarm(limit_seconds);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramOutcome r;
    // -1 stands for a run ended by a signal, such as the alarm; 127 also comes from a failed
    // execve.
    r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = read_text(err);
    r.out = read_text(out);
    return r;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<double> dumped_grid(const fs::path& p, int index) {
    std::ifstream in(p);
    std::string line;
    std::vector<double> values;
    for (int g = 0; g <= index; ++g) {
        // Only the grid numbered `index`, from 0, is kept; an index past the last grid gives an
        // empty list.
        values.clear();
        for (int k = 0; k < 3; ++k)
            std::getline(in, line);
        while (std::getline(in, line) && line.find("END GRID") == std::string::npos) {
            std::istringstream s(line);
            for (double v; s >> v;)
                values.push_back(v);
        }
    }
    return values;
}

std::vector<DumpedGrid> dumped_grids(const fs::path& p) {
    std::vector<DumpedGrid> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        // Two header lines, then " NX,NY,PARAM,...= nx ny PARAM ...".
        if (!std::getline(in, line) || !std::getline(in, line)) break;
        DumpedGrid g;
        const auto eq = line.find('=');
        std::istringstream head(eq == std::string::npos ? std::string() : line.substr(eq + 1));
        head >> g.nx >> g.ny >> g.param;
        while (std::getline(in, line) && line.find("END GRID") == std::string::npos) {
            std::istringstream s(line);
            for (double v; s >> v;)
                g.values.push_back(v);
        }
        out.push_back(std::move(g));
    }
    return out;
}

void ProgramRunTest::SetUp() {
    program_ = built_program();
    // The skip returns from SetUp before the sample folder is written, and the test body does not
    // run.
    if (program_.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
}

ProgramOutcome ProgramRunTest::run(const std::vector<std::string>& args) const {
    return run_program(program_, folder_.path(), args);
}

fs::path ProgramRunTest::tool(std::string_view name) const {
    return program_.parent_path() / name;
}

std::string ProgramRunTest::run_log() const {
    return read_text(folder_.path() / "NIMBOSCAN.LOG");
}

} // namespace nimbo::testing

namespace nimbo::testing {

fs::path program_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    // The first folder in PATH order wins. Only existence is checked, not whether the file can be
    // executed.
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && fs::exists(fs::path(dir) / name)) return fs::path(dir) / name;
    return {};
}

std::string converted_shared_gfs(const fs::path& converter, const fs::path& folder) {
    const fs::path gfs = shared_data("grib2") / "pygrib" / "gfs.grb";
    if (!fs::exists(gfs)) return {};
    const ProgramOutcome c = run_program(converter, folder, {gfs.string()});
    const std::string written = "1 data file written: ";
    // The name is taken from the converter's message on stderr: "1 data file written: A.PGD" gives
    // "A.PGD". An absent input gives an empty name quietly, an absent message gives one with a
    // test failure.
    const std::size_t at = c.err.find(written);
    EXPECT_NE(at, std::string::npos) << c.err;
    if (at == std::string::npos) return {};
    const std::string name = c.err.substr(at + written.size());
    return name.substr(0, name.find('\n'));
}

} // namespace nimbo::testing

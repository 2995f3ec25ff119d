// Every program and tool of the repository answers --help and -h with its
// usage on stdout and status 0, reading and writing nothing, and refuses an
// option it does not know with the usage on stderr.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

// Launches each listed program as a child process, once per option, and judges it by exit status,
// captured output and the state of its working folder. run_in builds the argument and environment
// arrays, forks, waits for the child and returns an Outcome that the test checks. All runs share
// one pair of log files, truncated at each launch, so runs must follow one another and each log
// must be read before the next starts.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using HelpTest = nimbo::testing::NimboTest;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program in `cwd`, which is also its program folder; what it
// prints is kept outside that folder.
Outcome run_in(const fs::path& program, const fs::path& cwd, const fs::path& logs,
               const std::string& arg) {
    const fs::path out = logs / "stdout.txt", err = logs / "stderr.txt";
    std::vector<std::string> env{"NIMBOSCAN_HOME=" + cwd.string(), "QT_QPA_PLATFORM=offscreen"};
    // Entries with these two prefixes are left out so that the values set above are the sole ones;
    // duplicate names would leave it open which one the child sees.
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("NIMBOSCAN_HOME=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(v);
    }
    std::vector<std::string> argv{program.string(), arg};
    // These arrays point into the strings of argv and env, so neither vector may change until
    // execve has used them.
    std::vector<char*> a, e;
    for (auto& s : argv)
        a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env)
        e.push_back(s.data());
    e.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Status 126 means the setup failed and 127 that execve did. _exit keeps the child from
        // running the test process's exit handlers or flushing its copied stdio buffers.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fo < 0 || fe < 0) _exit(126);
        dup2(fo, 1);
        dup2(fe, 2);
        // A pending alarm survives execve, so a program that hangs is ended by SIGALRM after 120
        // seconds and its status becomes -1.
        alarm(120);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, nimbo::testing::read_text(out),
            nimbo::testing::read_text(err)};
}

bool empty_folder(const fs::path& dir) {
    // A default-constructed iterator is the end iterator. Testing is_directory first makes a
    // missing folder give false instead of an exception.
    return fs::is_directory(dir) && fs::directory_iterator(dir) == fs::directory_iterator();
}

TEST_F(HelpTest, EveryProgramAndToolPrintsItsUsageAndRefusesUnknownOptions) {
    const fs::path bin = NIMBO_BUILD_DIR;
    const fs::path tools = fs::path(NIMBO_TEST_DIR).parent_path() / "tools";
    const std::vector<fs::path> programs = {
        bin / "nimboscan",
        bin / "keep-picture",
        bin / "userfiles",
        bin / "pgdinfo",
        bin / "pgdwrite",
        bin / "mapconvert",
        bin / "gallery",
        bin / "map-sheet",
        bin / "drawing-sheet",
        bin / "symbol-sheet",
        bin / "sounding_report",
        bin / "station-tables",
        bin / "exit-code",
        bin / "GRIB2VLM32",
        bin / "NGRB2VLM32",
        bin / "NMOSGRB2VLM32",
        bin / "grib-fields",
        bin / "make_stroke_font",
        bin / "make_adiabat_tables",
        bin / "users-guide",
        tools / "paired-timing",
        tools / "make-gridnums.py",
        tools / "run-sample",
        tools / "run-gui-tests",
        tools / "install-deps",
        tools / "kgds-words.py",
        tools / "timing" / "window-macro",
    };
    const fs::path logs = folder_.path() / "logs";
    fs::create_directories(logs);
    int n = 0;
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.string());
        ASSERT_TRUE(fs::exists(program)) << "not built";
        for (const std::string arg : {"--help", "-h", "--no-such-option"}) {
            SCOPED_TRACE(arg);
            // The counter runs on across programs, so no folder is reused: the third program's -h
            // gets fresh7.
            const fs::path cwd = folder_.path() / ("fresh" + std::to_string(n++));
            fs::create_directories(cwd);
            const Outcome r = run_in(program, cwd, logs, arg);
            EXPECT_TRUE(empty_folder(cwd)) << "a file was written";
            if (arg == "--no-such-option") {
                EXPECT_NE(r.status, 0);
                // A child that failed before execve also has a nonzero status, but its stderr
                // lacks this text.
                EXPECT_NE(r.err.find("no-such-option"), std::string::npos) << r.err;
                EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
                EXPECT_EQ(r.out, "");
            } else {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_NE(r.out.find("usage"), std::string::npos) << r.out;
                EXPECT_EQ(r.err, "");
            }
        }
    }
}

} // namespace

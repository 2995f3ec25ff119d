// A program folder held by one run at a time: a second run waits for the
// run that holds it and has it once that run lets it go; it gives up after
// its wait, naming the folder and the run that holds it; and it is refused
// at once, naming what is wrong, where waiting cannot help (a window's
// session holds the folder, the lock cannot be had, something that is no
// file lies at the lock's name).
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kit/folder_hold.h"
#include "support/fixtures.h"
#include "support/time_bound.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Another run: a process that holds the folder as `run` (the window's
// session where `window`) until it is ended.
class OtherRun {
  public:
    OtherRun(const fs::path& folder, const std::string& run, bool window) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Its own end of the pipe closed: it hears when the parent's is.
            ::close(go[1]);
            ::close(ready[0]);
            const bool held = nimbo::hold_program_folder(folder, run, window, 0ms, {}).empty();
            char c = held ? '1' : '0';
            if (::write(ready[1], &c, 1) == 1) static_cast<void>(::read(go[0], &c, 1));
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1 && c == '1';
        ::close(ready[0]);
    }
    ~OtherRun() { end(); }
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }
    void end() {
        if (go_ < 0) return;
        ::close(go_); // the child's read ends
        go_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

  private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool held_ = false;
};

class FolderHold : public nimbo::testing::NimboTest {
  protected:
    ~FolderHold() override { nimbo::release_program_folder(); }
    const fs::path folder_path_ = folder_.path() / "HOME";
};

} // namespace

TEST_F(FolderHold, ASecondRunWaitsForTheRunThatHoldsIt) {
    OtherRun first(folder_path_, "nimboscan SAMPLE.PGD HGHT 500", false);
    ASSERT_TRUE(first.held());
    std::thread ender([&] {
        std::this_thread::sleep_for(500ms);
        first.end();
    });
    std::vector<std::string> notes;
    const auto start = std::chrono::steady_clock::now();
    const std::string why =
        nimbo::hold_program_folder(folder_path_, "nimboscan SAMPLE.PGD TEMP", false, 30s,
                                   [&](const std::string& text) { notes.push_back(text); });
    const auto waited = std::chrono::steady_clock::now() - start;
    ender.join();
    EXPECT_EQ(why, "");
    EXPECT_GE(waited, 400ms);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(
        notes[0].find("nimboscan SAMPLE.PGD HGHT 500 (process " + std::to_string(first.pid())),
        std::string::npos)
        << notes[0];
    EXPECT_NE(notes[0].find(folder_path_.string()), std::string::npos) << notes[0];
    // Held now: the next run waits for this one, and has the folder once
    // it is let go.
    OtherRun third(folder_path_, "third", false);
    EXPECT_FALSE(third.held());
    nimbo::release_program_folder();
    OtherRun fourth(folder_path_, "fourth", false);
    EXPECT_TRUE(fourth.held());
}

TEST_F(FolderHold, GivesUpAfterItsWaitNamingTheRunThatHoldsIt) {
    OtherRun first(folder_path_, "keep-picture OUT.PNG SAMPLE.PGD HGHT 500", false);
    ASSERT_TRUE(first.held());
    const auto start = std::chrono::steady_clock::now();
    const std::string why =
        nimbo::hold_program_folder(folder_path_, "nimboscan SAMPLE.PGD TEMP", false, 1s, {});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 1s);
    EXPECT_LT(waited, 10s);
    EXPECT_NE(why.find("the program folder " + folder_path_.string() +
                       " is still in use after 1 seconds by keep-picture OUT.PNG SAMPLE.PGD "
                       "HGHT 500 (process " +
                       std::to_string(first.pid()) + ", since "),
              std::string::npos)
        << why;
}

TEST_F(FolderHold, IsRefusedAtOnceWhereWaitingCannotHelp) {
    const fs::path lock = folder_path_ / nimbo::kProgramFolderLock;
    struct Case {
        const char* what;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"window", "the program folder " + folder_path_.string() +
                       " is in use by the window of nimboscan (process "},
        {"no locks", "cannot hold the program folder " + folder_path_.string() +
                         " for this run: its lock " + lock.string() + " cannot be taken (" +
                         std::strerror(ENOLCK) + ")"},
        {"pipe", lock.string() + " is a pipe, not a file"},
        {"folder", lock.string() + " is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_path_);
        fs::create_directories(folder_path_);
        const std::string what = c.what;
        std::unique_ptr<OtherRun> window;
        if (what == "window") window = std::make_unique<OtherRun>(folder_path_, "nimboscan", true);
        if (what == "no locks") nimbo::set_lock_failure(ENOLCK);
        if (what == "pipe") ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        if (what == "folder") fs::create_directories(lock);
        std::string why;
        bool noted = false;
        ASSERT_TRUE(nimbo::testing::ends_within(20s, [&] {
            why = nimbo::hold_program_folder(folder_path_, "nimboscan X.GRB HGHT", false, 60s,
                                             [&](const std::string&) { noted = true; });
        }));
        nimbo::set_lock_failure(0);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_FALSE(noted);
        if (what == "pipe") EXPECT_TRUE(fs::is_fifo(lock));
        if (what == "folder") EXPECT_TRUE(fs::is_directory(lock));
    }
}

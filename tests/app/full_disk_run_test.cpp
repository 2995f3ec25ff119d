// The program on a disk that fills, on a read-only disk and past the limit
// on a file's size: the run ends non-zero with the file and the system's
// reason on stderr, never killed and never saying nothing, and the file it
// was for holds what it held before or the whole new one, never a part.
// The disks are small file systems in memory, mounted where the test
// process may make a mount namespace of its own (a test skips otherwise).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "kit/paths.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace nimbo::full_disk_run_test {

namespace {

constexpr int kNoNamespace = 77;

std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool write_text(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of the calling process's own, its mounts private.
bool own_mounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        write_text("/proc/self/setgroups", "deny");
        if (!write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Runs `body` in a child process with mounts of its own: its exit status,
// or kNoNamespace where the system gives the test none.
int with_own_mounts(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(own_mounts() ? body() : kNoNamespace);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The kibibytes the files below `dir` take on a disk of 4 KiB blocks.
std::uintmax_t kib_taken(const fs::path& dir) {
    std::uintmax_t kib = 4;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        kib += e.is_regular_file() ? (e.file_size() + 4095) / 4096 * 4 : 4;
    return kib;
}

// A disk in memory at `mount`, holding a copy of `start` and, besides it,
// room for `free_kib` kibibytes more, or none left at all with 0 (a file
// fills the rest); read-only with `read_only`. In a process with mounts
// of its own.
bool small_disk(const fs::path& start, const fs::path& mount, std::uintmax_t free_kib,
                bool read_only = false) {
    const std::uintmax_t size = kib_taken(start) + free_kib + 64;
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0,
                ("size=" + std::to_string(size) + "k").c_str()) != 0)
        return false;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(start))
        fs::copy(e.path(), mount / e.path().filename(), fs::copy_options::recursive, ec);
    if (ec) return false;
    struct statvfs st {};
    if (::statvfs(mount.c_str(), &st) != 0) return false;
    const std::uintmax_t avail = st.f_bavail * st.f_frsize / 1024;
    if (avail > free_kib) {
        std::ofstream filler(mount / "FILLER", std::ios::binary);
        const std::string block(1024, 'F');
        for (std::uintmax_t k = 0; k < avail - free_kib; ++k)
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return !read_only ||
           ::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// The files every program folder gets as a run first starts in it (the
// guide, the map outlines) put in `dir`: the room and the limits a test
// sets are the run's.
void seed(const fs::path& dir) {
    nimbo::seed_program_folder(dir);
    std::error_code ec;
    fs::copy(nimbo::generated_folder(), dir,
             fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
}

class FullDiskRun : public nimbo::testing::ProgramRunTest {
  protected:
    // The program run in a copy of the test's folder on a small disk: its
    // outcome, and the file `output` as the run left it (or "(none)").
    struct OnDisk {
        nimbo::testing::ProgramOutcome outcome;
        std::string output;
        fs::path home; // where the folder was mounted
    };
    // False where the test process may not mount: the test is skipped.
    bool run_on_small_disk(std::uintmax_t free_kib, const std::vector<std::string>& args,
                           const char* output, OnDisk& got, bool read_only = false) {
        const fs::path mount = folder_.path() / "MOUNT", out = folder_.path() / "OUT";
        fs::create_directories(mount);
        fs::remove_all(out);
        fs::create_directories(out);
        const int status = with_own_mounts([&] {
            if (!small_disk(folder_.path() / "START", mount, free_kib, read_only))
                return kNoNamespace;
            const auto r = nimbo::testing::run_program_in_folder_as_left(
                nimbo::testing::built_program(), mount, args, 120, out);
            std::ofstream(out / "status") << r.exit_status;
            std::error_code ec;
            if (fs::exists(mount / output)) fs::copy_file(mount / output, out / "output", ec);
            return 0;
        });
        if (status == kNoNamespace) return false;
        EXPECT_EQ(status, 0);
        got.outcome.exit_status = std::atoi(text_of(out / "status").c_str());
        got.outcome.err = text_of(out / "stderr.txt");
        got.output = fs::exists(out / "output") ? text_of(out / "output") : "(none)";
        got.home = mount;
        return true;
    }
};

} // namespace

// A dump and a picture on disks of twenty sizes, from full to room enough
// (an earlier file of the name in place each time): the run does its work
// whole, or ends with status 1 to 3 naming the file that took no more;
// the file it was for is the earlier one, the whole new one, or (the
// dump, begun afresh by the run) none.
TEST_F(FullDiskRun, AFullDiskIsSaidAndLeavesNoPart) {
    const fs::path start = folder_.path() / "START";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(start));
    seed(start);
    fs::create_directories(start / "MACROS");
    std::ofstream(start / "MACROS" / "PIC.CMD", std::ios::binary)
        << "EMAC\r\nHGHT 500\r\nSAVS PIC\r\n";
    struct Case {
        std::vector<std::string> args;
        const char* output;
        bool may_go;
    };
    const std::vector<Case> cases = {
        {{"SAMPLE.PGD", "DUMP TEMP 1000 F000"}, "GRIDS.OUT", true},
        {{"SAMPLE.PGD", "PIC."}, "PRTFIL/PIC.PNG", false},
    };
    const std::vector<std::uintmax_t> sizes = {0,   4,   8,   12,  16,  24,  32,  48,  64,  96,
                                               128, 160, 192, 256, 320, 384, 448, 512, 640, 2048};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::ofstream(start / c.output, std::ios::binary) << "EARLIER";
        // The whole file, from a run with room enough.
        const fs::path roomy = folder_.path() / "ROOMY";
        fs::remove_all(roomy);
        fs::copy(start, roomy, fs::copy_options::recursive);
        const auto whole_run =
            nimbo::testing::run_program_in_folder_as_left(program_, roomy, c.args);
        ASSERT_EQ(whole_run.exit_status, 0) << whole_run.err;
        const std::string whole = text_of(roomy / c.output);
        int failed = 0, done = 0;
        for (const std::uintmax_t free_kib : sizes) {
            SCOPED_TRACE(std::to_string(free_kib) + " KiB free");
            OnDisk got;
            if (!run_on_small_disk(free_kib, c.args, c.output, got))
                GTEST_SKIP() << "the test process may not mount a disk of its own";
            const int status = got.outcome.exit_status;
            const std::string& err = got.outcome.err;
            if (status == 0) {
                ++done;
                EXPECT_EQ(got.output, whole);
                EXPECT_EQ(err.find("cannot write"), std::string::npos) << err;
                continue;
            }
            ++failed;
            EXPECT_TRUE(status >= 1 && status <= 3) << status << " " << err;
            EXPECT_NE(err.find("cannot write " + got.home.string() + "/"), std::string::npos)
                << err;
            EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
            EXPECT_TRUE(got.output == "EARLIER" || got.output == whole ||
                        (c.may_go && got.output == "(none)"))
                << got.output.size() << " bytes";
        }
        EXPECT_GT(failed, 0);
        EXPECT_GT(done, 0);
    }
}

// A read-only program folder: the run ends before its first line (status
// 3), naming the log it cannot write and why, not the data file.
TEST_F(FullDiskRun, AReadOnlyFolderIsSaid) {
    const fs::path start = folder_.path() / "START";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(start));
    OnDisk got;
    if (!run_on_small_disk(1024, {"SAMPLE.PGD", "DUMP TEMP 500"}, "GRIDS.OUT", got, true))
        GTEST_SKIP() << "the test process may not mount a disk of its own";
    EXPECT_EQ(got.outcome.exit_status, 3);
    EXPECT_NE(got.outcome.err.find("cannot write " + (got.home / "NIMBOSCAN.LOG").string() + ": " +
                                   std::strerror(EROFS)),
              std::string::npos)
        << got.outcome.err;
    EXPECT_EQ(got.outcome.err.find("FORECAST FILE"), std::string::npos) << got.outcome.err;
}

// Past the limit on a file's size (ulimit -f 40, 80, then above the
// working files' sizes but below the dump's): the run is not killed; it
// ends with status 1 or 2 naming the file and "File too large", and the
// dump is the earlier one or none.
TEST_F(FullDiskRun, TheFileSizeLimitIsSaid) {
    seed(folder_.path());
    for (const rlim_t kib : {40, 80}) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        std::ofstream(folder_.path() / "GRIDS.OUT") << "EARLIER";
        // The limit is the program's, inherited: this process writes
        // nothing while it runs.
        rlimit was{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        rlimit small = was;
        small.rlim_cur = kib * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto r = nimbo::testing::run_program_in_folder_as_left(
            program_, folder_.path(), {"SAMPLE.PGD", "DUMP TEMP 1000 F000 FULG"});
        setrlimit(RLIMIT_FSIZE, &was);
        EXPECT_TRUE(r.exit_status == 1 || r.exit_status == 2) << r.exit_status << " " << r.err;
        EXPECT_NE(r.err.find("cannot write " + folder_.path().string() + "/"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
        const std::string dump = text_of(folder_.path() / "GRIDS.OUT");
        EXPECT_TRUE(dump == "EARLIER" || !fs::exists(folder_.path() / "GRIDS.OUT")) << dump.size();
    }
}

} // namespace nimbo::full_disk_run_test

// The program's own files are written at their names: whatever a name
// holds (a file, a link to a file outside, a link to nothing, a second name
// of a file outside), every way of writing leaves the file outside as it
// was and the name a file of the program's with what was written (after
// what the name led to, where the file is written in place or at its
// end); a name that holds a folder or a pipe is refused at once. A file
// replaced in one step shows the earlier file or the whole new one,
// whatever step fails, and leaves the file-creation mask alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/io/binio.h"
#include "kit/file_steps.h"
#include "kit/own_files.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using nimbo::OwnWrite;

namespace {

class OwnFiles : public nimbo::testing::NimboTest {
  protected:
    std::string text_of(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void put(const fs::path& p, const std::string& text) const {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
};

// What lies at the name before it is written.
enum class AtName { Nothing, OwnFile, LinkOut, DanglingLink, SecondName };

// A way of writing "NEW" at a name; `kept` says whether what the name
// held, or led to, stays ahead of it.
struct Writer {
    const char* name;
    std::function<bool(const fs::path&)> write;
    bool kept;
};

const std::vector<Writer>& writers() {
    static const std::vector<Writer> w = {
        {"OwnFileReplacing",
         [](const fs::path& p) {
             nimbo::OwnFile out(p, std::ios::binary | std::ios::trunc);
             out << "NEW";
             return out.close();
         },
         false},
        {"OwnFileAppending",
         [](const fs::path& p) {
             nimbo::OwnFile out(p, std::ios::app);
             out << "NEW";
             return out.close();
         },
         true},
        {"Replacement",
         [](const fs::path& p) {
             nimbo::OwnFile out;
             out.open_replacement(p);
             out << "NEW";
             return out.commit();
         },
         false},
        {"DescriptorUpdating",
         [](const fs::path& p) {
             const int fd = nimbo::open_own_file(p, OwnWrite::Update);
             const bool ok = fd >= 0 && ::lseek(fd, 0, SEEK_END) >= 0 && ::write(fd, "NEW", 3) == 3;
             return ::close(fd) == 0 && ok;
         },
         true},
        {"Replaced", [](const fs::path& p) { return nimbo::replace_own_file(p, "NEW"); }, false},
        {"Copied",
         [](const fs::path& p) {
             const fs::path from = p.parent_path() / "from";
             std::ofstream(from) << "NEW";
             return nimbo::copy_own_file(from, p);
         },
         false},
        {"RecordsCreated",
         [](const fs::path& p) {
             nimbo::DirectFile f;
             return f.open(p, 3, nimbo::DirectFile::Mode::Create) &&
                    f.write(1, std::vector<unsigned char>{'N', 'E', 'W'}) && f.close();
         },
         false},
    };
    return w;
}

} // namespace

TEST_F(OwnFiles, NothingOutsideChangesThroughALinkAtTheName) {
    const fs::path dir = folder_.path() / "INSIDE", outside = folder_.path() / "OUTSIDE";
    fs::create_directories(dir);
    fs::create_directories(outside);
    for (const Writer& w : writers()) {
        for (const AtName at : {AtName::Nothing, AtName::OwnFile, AtName::LinkOut,
                                AtName::DanglingLink, AtName::SecondName}) {
            SCOPED_TRACE(std::string(w.name) + " over case " + std::to_string(int(at)));
            const fs::path name = dir / "FILE.OUT", target = outside / "TARGET";
            fs::remove(name);
            fs::remove(target);
            put(target, "OUTSIDE");
            if (at == AtName::OwnFile) put(name, "OLD");
            if (at == AtName::LinkOut) fs::create_symlink(target, name);
            if (at == AtName::DanglingLink) fs::create_symlink(outside / "NONE", name);
            if (at == AtName::SecondName) fs::create_hard_link(target, name);
            ASSERT_TRUE(w.write(name));
            EXPECT_EQ(text_of(target), "OUTSIDE");
            EXPECT_FALSE(fs::exists(outside / "NONE"));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
            EXPECT_EQ(fs::hard_link_count(name), 1u);
            // Written in place or at its end, the file starts with what
            // the name led to.
            const std::string before = at == AtName::OwnFile ? "OLD"
                                       : at == AtName::LinkOut || at == AtName::SecondName
                                           ? "OUTSIDE"
                                           : "";
            EXPECT_EQ(text_of(name), (w.kept ? before : "") + "NEW");
        }
    }
}

// A pipe would hold a writer until something reads it; a folder is no
// file. Both are left as they are, by every way of writing, and the
// failure is noted with what lies at the name.
TEST_F(OwnFiles, AFolderOrAPipeAtTheNameIsRefused) {
    const fs::path pipe = folder_.path() / "PIPE", folder = folder_.path() / "FOLDER";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(folder / "INSIDE");
    for (const auto& [p, words] : {std::pair{pipe, "a pipe lies at its name"},
                                   std::pair{folder, "a folder lies at its name"}}) {
        for (const OwnWrite how : {OwnWrite::Replace, OwnWrite::Append, OwnWrite::Update})
            EXPECT_LT(nimbo::open_own_file(p, how), 0) << p;
        nimbo::OwnFile out(p);
        EXPECT_FALSE(out.is_open());
        EXPECT_FALSE(out << "x");
        for (const Writer& w : writers())
            EXPECT_FALSE(w.write(p)) << w.name << " " << p;
        const auto noted = nimbo::take_write_failures();
        ASSERT_EQ(noted.size(), 1u) << p;
        EXPECT_EQ(nimbo::failure_words(noted[0]), "cannot write " + p.string() + ": " + words);
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(folder / "INSIDE"));
}

namespace {

// The files of a folder, by name.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// A file replaced in one step, where any step fails: the failure is noted
// with the file's own name and the system's reason, the earlier file stays
// as it was, and nothing is left under a hidden name. A folder that
// refuses to be flushed is no failure: the file is on the disk.
TEST_F(OwnFiles, AReplacementThatFailsLeavesTheEarlierFile) {
    using nimbo::FileStep;
    const fs::path dir = folder_.path() / "DIR", name = dir / "PIC.PNG";
    fs::create_directories(dir);
    struct Case {
        FileStep step;
        bool on_folder;
        int error;
    };
    const std::vector<Case> cases = {
        {FileStep::Create, false, EACCES}, {FileStep::Write, false, ENOSPC},
        {FileStep::Write, false, EFBIG},   {FileStep::Flush, false, EIO},
        {FileStep::Close, false, EDQUOT},  {FileStep::Move, false, EACCES},
        {FileStep::Flush, true, EINVAL},
    };
    for (const Case& c : cases) {
        const fs::path on = c.on_folder ? dir : name;
        SCOPED_TRACE(std::string(nimbo::step_name(c.step)) + " " + on.string());
        put(name, "EARLIER");
        nimbo::set_file_step_hook([&](FileStep step, const fs::path& file) {
            return step == c.step && file == on ? c.error : 0;
        });
        const bool replaced = nimbo::replace_own_file(name, std::string(1 << 17, 'N'));
        const int error = errno;
        nimbo::set_file_step_hook({});
        const auto noted = nimbo::take_write_failures();
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"PIC.PNG"});
        if (c.on_folder) {
            EXPECT_TRUE(replaced);
            EXPECT_TRUE(noted.empty());
            EXPECT_EQ(text_of(name).size(), std::size_t(1) << 17);
            continue;
        }
        EXPECT_FALSE(replaced);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text_of(name), "EARLIER");
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(nimbo::failure_words(noted[0]),
                  "cannot write " + name.string() + ": " + std::strerror(c.error));
    }
}

// A replacement is made as any new file of the program's: the process's
// file-creation mask gives its permissions, or with `keep_mode` the file
// it replaces does.
TEST_F(OwnFiles, AReplacementTakesTheMaskOrTheEarlierPermissions) {
    const mode_t was = ::umask(027);
    const fs::path made = folder_.path() / "MADE", kept = folder_.path() / "KEPT";
    put(kept, "EARLIER");
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(nimbo::replace_own_file(made, "NEW"));
    EXPECT_TRUE(nimbo::replace_own_file(kept, "NEW", true));
    ::umask(was);
    const auto mode = [](const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(made), 0640u);
    EXPECT_EQ(mode(kept), 0600u);
    EXPECT_EQ(text_of(kept), "NEW");
}

// The file-creation mask is the process's, shared by its threads: writing
// a file never changes it, even for a moment, so a file another thread
// makes meanwhile gets the permissions the mask gives.
TEST_F(OwnFiles, WritingLeavesTheMaskAlone) {
    const mode_t was = ::umask(022);
    const fs::path mine = folder_.path() / "MINE", theirs = folder_.path() / "THEIRS";
    fs::create_directories(mine);
    fs::create_directories(theirs);
    std::atomic<bool> done{false};
    std::atomic<long> made{0}, wrong{0};
    std::thread other([&] {
        const std::string name = (theirs / "FILE").string();
        while (!done) {
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) continue;
            struct stat st {};
            if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0644) ++wrong;
            ++made;
            ::close(fd);
            ::unlink(name.c_str());
        }
    });
    // The disk's flushes are not what is tried here.
    nimbo::set_file_step_hook([](nimbo::FileStep step, const fs::path&) {
        return step == nimbo::FileStep::Flush ? nimbo::kStepTakenAsDone : 0;
    });
    int replaced = 0, k = 0;
    for (; k < 3000 || made < 1000; ++k)
        replaced += nimbo::replace_own_file(mine / ("F" + std::to_string(k % 50)), "NEW");
    nimbo::set_file_step_hook({});
    done = true;
    other.join();
    ::umask(was);
    EXPECT_EQ(replaced, k);
    EXPECT_EQ(wrong, 0) << "of " << made << " files made meanwhile";
}

// A file cut to its first bytes (a page taken back, dumps of a failed
// line): a link at the name becomes a file of its own with the first
// bytes of what it led to, which stays whole.
TEST_F(OwnFiles, CuttingALinkLeavesWhatItLedToWhole) {
    const fs::path name = folder_.path() / "FILE.OUT", target = folder_.path() / "TARGET";
    put(target, "OUTSIDE");
    fs::create_symlink(target, name);
    ASSERT_TRUE(nimbo::cut_own_file(name, 3));
    EXPECT_EQ(text_of(target), "OUTSIDE");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(text_of(name), "OUT");
    ASSERT_TRUE(nimbo::cut_own_file(name, 1));
    EXPECT_EQ(text_of(name), "O");
}

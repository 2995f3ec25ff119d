// The program's own files are written at their names: whatever a name
// holds (a file, a link to a file outside, a link to nothing, a second name
// of a file outside), every way of writing leaves the file outside as it
// was and the name a file of the program's with what was written; a name
// that holds a folder or a pipe is refused at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/io/binio.h"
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

// A way of writing "NEW" at a name; `kept` says whether what an own file
// held stays ahead of it.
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
        {"Stream",
         [](const fs::path& p) {
             std::FILE* f = nimbo::open_own_stream(p, OwnWrite::Replace);
             return f && std::fputs("NEW", f) >= 0 && std::fclose(f) == 0;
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
            EXPECT_EQ(text_of(name), (w.kept && at == AtName::OwnFile ? "OLD" : "") +
                                         std::string("NEW"));
        }
    }
}

// A pipe would hold a writer until something reads it; a folder is no
// file. Both are left as they are.
TEST_F(OwnFiles, AFolderOrAPipeAtTheNameIsRefused) {
    const fs::path pipe = folder_.path() / "PIPE", folder = folder_.path() / "FOLDER";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(folder);
    for (const fs::path& p : {pipe, folder}) {
        for (const OwnWrite how : {OwnWrite::Replace, OwnWrite::Append, OwnWrite::Update})
            EXPECT_LT(nimbo::open_own_file(p, how), 0) << p;
        nimbo::OwnFile out(p);
        EXPECT_FALSE(out.is_open());
        EXPECT_FALSE(out << "x");
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(folder));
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

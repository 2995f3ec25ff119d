// The files the program reads at names where something else may lie: a
// file, or a link to one, is read; a pipe, a folder or a link to either is
// said and refused at once, by every reader, and left as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/io/binio.h"
#include "kit/read_files.h"
#include "support/fixtures.h"
#include "support/time_bound.h"

namespace fs = std::filesystem;

namespace {

class ReadFiles : public nimbo::testing::NimboTest {};

struct AtName {
    const char* what;
    std::string kind; // what no_file_at says; empty for a file
    int error;        // open_to_read's errno; 0 where it opens
};

// Puts at `name` what the case names.
void plant(const fs::path& name, const std::string& what, const fs::path& beside) {
    const fs::path target = beside / (std::string("TARGET-") + what);
    if (what == std::string("file")) std::ofstream(name) << "ABCDEF";
    if (what == std::string("pipe")) ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    if (what == std::string("folder")) fs::create_directories(name);
    if (what == std::string("link to a file")) {
        std::ofstream(target) << "ABCDEF";
        fs::create_symlink(target, name);
    }
    if (what == std::string("link to a pipe")) {
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        fs::create_symlink(target, name);
    }
}

} // namespace

TEST_F(ReadFiles, OnlyAFileIsOpenedAndNothingWaits) {
    const std::vector<AtName> cases = {
        {"file", "", 0},
        {"link to a file", "", 0},
        {"pipe", "a pipe", ENXIO},
        {"link to a pipe", "a pipe", ENXIO},
        {"folder", "a folder", EISDIR},
        {"nothing", "", ENOENT},
    };
    for (const AtName& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = folder_.path() / c.what;
        fs::create_directories(dir);
        const fs::path name = dir / "NAME.DAT";
        plant(name, c.what, dir);
        std::string said, read_whole, records, line_later;
        bool opened_later = false;
        int error = 0;
        bool direct = false;
        ASSERT_TRUE(nimbo::testing::ends_within(std::chrono::seconds(20), [&] {
            said = nimbo::no_file_at(name);
            const int fd = nimbo::open_to_read(name);
            error = fd < 0 ? errno : 0;
            if (fd >= 0) ::close(fd);
            nimbo::FileReader in(name, std::ios::binary);
            read_whole.assign(std::istreambuf_iterator<char>(in), {});
            // Opened later, as a member or a stream of a name found on the
            // way is: the same.
            nimbo::FileReader later;
            later.open(name, std::ios::binary);
            opened_later = later.is_open() && static_cast<bool>(later);
            if (opened_later) std::getline(later, line_later);
            nimbo::DirectFile f;
            std::vector<unsigned char> rec(3);
            direct = f.open(name, 3, nimbo::DirectFile::Mode::Read) && f.read(2, rec);
            if (direct) records.assign(rec.begin(), rec.end());
        })) << "a reader waits";
        EXPECT_EQ(said, c.kind);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(read_whole, c.error == 0 ? "ABCDEF" : "");
        EXPECT_EQ(records, c.error == 0 ? "DEF" : "");
        EXPECT_EQ(opened_later, c.error == 0);
        EXPECT_EQ(line_later, c.error == 0 ? "ABCDEF" : "");
        if (c.kind == "a pipe") EXPECT_TRUE(fs::is_fifo(name));
        if (c.kind == "a folder") EXPECT_TRUE(fs::is_directory(name));
    }
}

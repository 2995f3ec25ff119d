#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "command/records.h"
#include "gridfile/levellists.h"
#include "gridfile/lookups.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

// Writes the tables of one file straight into GRIDRCTY.DAT at record 100;
// present(h, l, p) (indices from 0) gives each presence word.
class DirectoryTest : public nimbo::testing::NimboTest {
  protected:
    void make(const std::vector<int16_t>& hours, const std::vector<C4>& levels,
              const std::vector<C8>& params, const std::function<int16_t(int, int, int)>& present) {
        const auto np = static_cast<int32_t>(params.size());
        const int64_t npw = pointer_words(np, static_cast<int32_t>(levels.size()));
        std::vector<int16_t> blocks(hours.size() * static_cast<std::size_t>(npw), 0);
        for (std::size_t h = 0; h < hours.size(); ++h)
            for (std::size_t l = 0; l < levels.size(); ++l)
                for (int32_t p = 0; p < np; ++p)
                    blocks[h * npw + l * np + p] = present(int(h), int(l), p);
        int32_t next = kFirstTableRecord;
        ASSERT_TRUE(write_tables(next, hours, levels, params, blocks));
        DIRSEL = {};
        DIRSEL.ISTART = kFirstTableRecord;
        DIRSEL.NBRFHR = static_cast<int32_t>(hours.size());
        DIRSEL.NBRLVL = static_cast<int32_t>(levels.size());
        DIRSEL.NBRPRM = np;
    }
    std::vector<int16_t> hours_ = std::vector<int16_t>(2000);
    std::vector<C4> levels_ = std::vector<C4>(2000);
    std::vector<C8> params_ = std::vector<C8>(2000);
    std::vector<int16_t> presence_ = std::vector<int16_t>(64);
};

} // namespace

TEST_F(DirectoryTest, HourLevelAndParameterLookUps) {
    // TEMP at 850 only; HGHT everywhere; pointer = 100 h + 10 l + p + 1.
    make({0, 6, 6, 12}, {" 500", " 850", " SFC"}, {"HGHT", "TEMP"}, [](int h, int l, int p) {
        return static_cast<int16_t>(p == 1 && l != 1 ? 0 : 100 * h + 10 * l + p + 1);
    });
    FileListStatus s = FileListStatus::from_number(999);
    SETFHRFL(hours_, 6, 2000, s);
    EXPECT_EQ(s, kNoFailure);
    EXPECT_EQ(DIRSEL.IFH, 2); // the first of two equal hours
    SETFHRFL(hours_, 9, 2000, s);
    EXPECT_EQ(s, key_not_listed(4)); // the table's count
    EXPECT_EQ(DIRSEL.IFH, 2);

    C4 level("SFC ");
    SETLVLFL(levels_, level, 2000, s);
    EXPECT_EQ(s, kNoFailure);
    EXPECT_EQ(level, " SFC"); // handed back justified
    EXPECT_EQ(DIRSEL.ILV, 3);
    level = "700";
    SETLVLFL(levels_, level, 2000, s);
    EXPECT_EQ(s, key_not_listed(3));

    int32_t pointer = -1;
    FileListStatus st = FileListStatus::from_number(999);
    level = " 850";
    SETLVLFL(levels_, level, 2000, s);
    SETPRMFL(params_, "TEMP", presence_, 2000, pointer, st);
    EXPECT_EQ(st, kNoFailure);
    EXPECT_EQ(pointer, 100 * 1 + 10 * 1 + 2);
    level = " 500";
    SETLVLFL(levels_, level, 2000, s);
    SETPRMFL(params_, "TEMP", presence_, 2000, pointer, st);
    EXPECT_EQ(st, listed_without_grid(2)); // listed, but absent at 500
    EXPECT_EQ(st.number(), -2);
    EXPECT_EQ(pointer, 0);
    EXPECT_EQ(DIRSEL.IPRFL, 2);
    for (const char* other : {"temp", " TEMP"}) {
        SETPRMFL(params_, other, presence_, 2000, pointer, st);
        EXPECT_EQ(st, key_not_listed(2)) << other;
    }

    // A file without hours, levels or parameters.
    make({}, {}, {}, [](int, int, int) { return int16_t(0); });
    SETFHRFL(hours_, 0, 2000, s);
    EXPECT_EQ(s, kListEmpty);
    SETPRMFL(params_, "TEMP", presence_, 2000, pointer, st);
    EXPECT_EQ(st, kListEmpty);
}

TEST_F(DirectoryTest, HybridFlagFollowsTheLevelTable) {
    struct Case {
        std::vector<C4> levels;
        bool hybrid;
    };
    const Case cases[] = {
        {{"1000", " 850", " 500", "Y001", "Y002"}, true}, // 2/3 > 0.5
        {{"1000", " 850", " 500", "Y001"}, false},        // 1/3
        {{" SFC", "  2M", "Y001"}, true},                 // no pressure levels
        {{" SFC", "  2M"}, false},
        {{"1000", "Y001", "Y002"}, true},
        {{"1000", " 850", "Y001"}, false}, // exactly 0.5
    };
    for (const Case& c : cases) {
        make({0}, c.levels, {"TEMP"}, [](int, int, int) { return int16_t(2); });
        HYBFLG = !c.hybrid;
        C4 level(" SFC");
        FileListStatus s;
        SETLVLFL(levels_, level, 2000, s);
        EXPECT_EQ(HYBFLG, c.hybrid) << c.levels.size() << " levels";
    }
}

TEST_F(DirectoryTest, TableReaderStopsAtTheCapacity) {
    std::vector<C4> many;
    for (int k = 0; k < 70; ++k)
        many.emplace_back(std::to_string(1000 - k));
    make({0}, many, {"TEMP"}, [](int, int, int) { return int16_t(2); });
    std::vector<C4> codes(70, C4("----"));
    FileListStatus s;
    GDLVLS(codes, 40, s);
    EXPECT_EQ(s, table_cut_at(40));
    EXPECT_EQ(codes[39], "961 ");
    EXPECT_EQ(codes[40], "----");
}

TEST_F(DirectoryTest, LevelAndHourListsFollowTheCurrentHour) {
    // Hour 0: everything; hour 6: only 1000, with two parameters; hour 12:
    // nothing.
    make({0, 6, 12}, {" SFC", "1000", " 850"}, {"HGHT", "TEMP"}, [](int h, int l, int p) {
        if (h == 0) return int16_t(2 + l * 2 + p);
        return int16_t(h == 1 && l == 1 ? 10 + p : 0);
    });
    char status = '?';
    SPCBLK.IFHR = 0;
    SAVLVTM(status);
    EXPECT_EQ(status, '0');
    EXPECT_EQ(read_list_file("CURRLEV.DSP"), (std::vector<C4>{" SFC", "1000", " 850"}));

    SPCBLK.IFHR = 6;
    SAVLVTM(status);
    EXPECT_EQ(read_list_file("CURRTIM.DSP"), (std::vector<C4>{"   0", "   6", "  12"}));
    // Listed once, and the longer list before leaves nothing behind.
    EXPECT_EQ(read_list_file("CURRLEV.DSP"), (std::vector<C4>{"1000"}));

    for (const int16_t hour : {int16_t(12), int16_t(9)}) {
        SPCBLK.IFHR = hour;
        SAVLVTM(status);
        EXPECT_EQ(read_list_file("CURRLEV.DSP"), (std::vector<C4>{"????"})) << hour;
    }

    // A converted run without an analysis: hour 0 holds only the map
    // fields, which is no forecast hour; a file of nothing else keeps it.
    const std::vector<C8> fields{"ALAT", "ALON", "HGHT"};
    make({0, 24}, {" SFC", " 500"}, fields,
         [](int h, int l, int p) { return int16_t(l == 0 ? p < 2 : h == 1 && p == 2); });
    SAVLVTM(status);
    EXPECT_EQ(read_list_file("CURRTIM.DSP"), (std::vector<C4>{"  24"}));
    make({0, 24}, {" SFC"}, fields, [](int, int, int p) { return int16_t(p < 2); });
    SAVLVTM(status);
    EXPECT_EQ(read_list_file("CURRTIM.DSP"), (std::vector<C4>{"   0", "  24"}));

    // A file whose only hour reads as two blanks has an empty hour list.
    make({8224}, {" SFC"}, {"TEMP"}, [](int, int, int) { return int16_t(2); });
    SAVLVTM(status);
    EXPECT_TRUE(read_list_file("CURRTIM.DSP").empty());
    make({}, {}, {}, [](int, int, int) { return int16_t(0); });
    SAVLVTM(status);
    EXPECT_EQ(read_list_file("CURRTIM.DSP"), (std::vector<C4>{"????"}));
}

// The lists are written again by every word that reads them: a file of the
// program's own that holds them already stays as it is, but a link or a
// second name at a list's name that leads to the same bytes outside is
// replaced by a file of its own, the file outside left as it was.
TEST_F(DirectoryTest, ListsAsTheyStandAreKeptButNeverThroughALink) {
    namespace fs = std::filesystem;
    make({0}, {" SFC", "1000"}, {"TEMP"}, [](int, int, int) { return int16_t(2); });
    char status = '?';
    SAVLVTM(status);
    ASSERT_EQ(status, '0');
    const fs::path levels = folder_.path() / "CURRLEV.DSP";
    const auto inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t own = inode(levels);
    SAVLVTM(status);
    EXPECT_EQ(inode(levels), own);

    const fs::path outside = folder_.path() / "OUTSIDE";
    fs::create_directories(outside);
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "second name");
        const fs::path target = outside / "LEVELS";
        fs::remove(target);
        fs::copy_file(levels, target);
        fs::remove(levels);
        if (symbolic)
            fs::create_symlink(target, levels);
        else
            fs::create_hard_link(target, levels);
        SAVLVTM(status);
        EXPECT_EQ(status, '0');
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(levels)));
        EXPECT_EQ(fs::hard_link_count(levels), 1u);
        EXPECT_EQ(fs::hard_link_count(target), 1u);
        EXPECT_EQ(read_list_file("CURRLEV.DSP"), (std::vector<C4>{" SFC", "1000"}));
    }
}

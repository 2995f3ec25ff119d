// The grid file layer on files of the test-data writer: opening and access
// numbers, refused files, the time list, the sorted grid list and reading
// grids by their names.
#include <gtest/gtest.h>

#include <filesystem>

#include "gd_support.h"
#include "gempak/dm/search.h"
#include "gempak/records.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;
using namespace nimbo::gempakwriter;
using nimbo::gd::GridLevels;
using nimbo::gd::GridTimes;
using nimbo::testing::named_grid;
using nimbo::testing::open_grid;
using nimbo::testing::packed;
using nimbo::testing::write_grid_file;

namespace {

class GridFile : public nimbo::testing::GempakGridTest {};

// What GD_GIDN gives back for one grid. The status starts at 99, so a call that leaves it unset
// does not pass for a success.
struct Named {
    GridTimes times;
    GridLevels levels{};
    int32_t vcoord = 0;
    std::string parm;
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
};

// n is a place in the sorted grid list and counts from 1; it is not the column of the grid in the
// file.
Named grid_number(int32_t access, int32_t n) {
    Named g;
    GD_GIDN(access, n, g.times, g.levels, g.vcoord, g.parm, g.st);
    return g;
}

// The status is dropped, so callers judge by the list alone. The default room of 2000 is the
// largest number of times the TimeLimit test gets a file opened with.
std::vector<std::string> times_of(int32_t access, int32_t room = 2000) {
    std::vector<std::string> times;
    int32_t n = 0;
    nimbo::GempakStatus st;
    GD_GTIM(access, room, times, n, st);
    return times;
}

} // namespace

TEST_F(GridFile, AccessNumbers) {
    const std::string a = write_grid_file({named_grid("230101/0000F000", 850)}, "a.grd");
    const std::string b = write_grid_file({named_grid("230101/0000F000", 500)}, "b.grd");

    const auto first = open_grid(a);
    EXPECT_EQ(first.status, nimbo::kNoFailure);
    EXPECT_EQ(first.access, 1);
    EXPECT_EQ(first.maxgrd, 1);
    // The same name again, also with trailing blanks: the entry, nothing read.
    fs::rename(a, a + ".away");
    // With the file renamed away, these opens can succeed only through the entry that is already
    // held.
    EXPECT_EQ(open_grid(a).access, 1);
    EXPECT_EQ(open_grid(a + "   ").access, 1);
    fs::rename(a + ".away", a);

    // B takes the file number; A opens anew under a new number.
    EXPECT_EQ(open_grid(b).access, 2);
    // Opening B pushed A out, so A needs a real open, and it gets 3 rather than its old 1: access
    // numbers go on counting up.
    const auto again = open_grid(a);
    EXPECT_EQ(again.access, 3);
    EXPECT_EQ(again.status, nimbo::kNoFailure);

    // The expected file number and status of GD_FCHK for one access number. Number 4 has not been
    // given out yet and counts as not open, while 9 is refused as no access number.
    struct Check {
        int32_t access, iflno;
        nimbo::GempakStatus st;
    };
    // 3 is held; 1 and 2 are held by no entry and fall back to file number 1.
    for (const Check& c : {Check{3, 1, nimbo::kNoFailure}, Check{1, 1, nimbo::kNoFailure},
                           Check{0, 0, nimbo::kGdNotOpen}, Check{-5, 0, nimbo::kGdNotOpen},
                           Check{9, 0, nimbo::kGdNoSuchAccess}, Check{4, 0, nimbo::kGdNotOpen}}) {
        // Starting from 99 shows that GD_FCHK sets the file number to 0 itself when it refuses.
        int32_t iflno = 99;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        GD_FCHK(c.access, iflno, st);
        EXPECT_EQ(iflno, c.iflno) << c.access;
        EXPECT_EQ(st, c.st) << c.access;
    }
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    // Closing access number 0 is accepted as a success, although GD_FCHK reports the same number
    // as not open.
    GD_CLOS(0, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    GD_CLOS(3, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    int32_t iflno = 0;
    GD_FCHK(3, iflno, st);
    EXPECT_EQ(st, nimbo::kGdNotOpen);
    // The first close released the entry, so closing it a second time is an error.
    GD_CLOS(3, st);
    EXPECT_EQ(st, nimbo::kGdNotOpen);

    EXPECT_EQ(open_grid("   ").status, nimbo::kGdBlankName);
    // Neither this failure nor the blank name uses up an access number: the next successful open
    // gets 4, right after 3.
    EXPECT_EQ(open_grid("missing.grd").status, nimbo::kGdCannotOpen);
    // A failed open leaves no entry that names the old file.
    EXPECT_EQ(open_grid(a).access, 4);
    EXPECT_EQ(open_grid("missing.grd").status, nimbo::kGdCannotOpen);
    GD_FCHK(4, iflno, st);
    EXPECT_EQ(st, nimbo::kGdNotOpen);
}

TEST_F(GridFile, NavigationAndAnalysisBlocks) {
    DmSpec spec = grid_file({named_grid("230101/0000F000", 850)});
    // The second file header is the analysis block; two words make it shorter than the room
    // offered below.
    spec.file_headers[1].values = {rw(1.0f), rw(2.5f)};
    nimbo::gempakwriter::write(nimbo::program_folder() / "t.grd", spec);
    // The -1 filling tells words that were written from words that were left alone.
    std::vector<float> nav(300, -1.0f), anl(4, -1.0f);
    int32_t access = 0, maxgrd = 0;
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    // The 200 is the room for the analysis block and the 5 that for the navigation block, though
    // the analysis array comes first among the results.
    GD_OPEN((nimbo::program_folder() / "t.grd").string(), false, 200, 5, access, anl, nav, maxgrd,
            st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(nav[0], 2.0f);
    EXPECT_EQ(nav[4], 2.0f); // KX
    // The navigation room is 5 words, so word 5 keeps its filling.
    EXPECT_EQ(nav[5], -1.0f);
    EXPECT_EQ(anl[1], 2.5f);
    // Analysis words beyond the two in the file are set to zero, not left at -1.
    EXPECT_EQ(anl[2], 0.0f);

    int32_t iflno = 0, navsz = 0, anlsz = 0, hdrsz = 0;
    GD_OFIL((nimbo::program_folder() / "t.grd").string(), false, false, iflno, navsz, nav, anlsz,
            anl, hdrsz, maxgrd, st);
    // GD_OFIL reports the lengths of the blocks as stored in the file: the navigation block has
    // 256 words even though the open above asked for 5 of them.
    EXPECT_EQ(navsz, 256);
    EXPECT_EQ(anlsz, 2);
    EXPECT_EQ(hdrsz, 0);
}

TEST_F(GridFile, RefusedFiles) {
    const auto path = nimbo::program_folder() / "r.grd";
    // A fresh, valid file description for each case, so that one case's damage does not reach the
    // next.
    const auto spec = [] { return grid_file({named_grid("230101/0000F000", 850)}); };
    struct Case {
        const char* what;
        DmSpec spec;
        nimbo::GempakStatus st;
    };
    std::vector<Case> cases;
    cases.push_back({"file type 2", spec(), nimbo::kGdNotGridFile});
    cases.back().spec.file_type = 2;
    cases.push_back({"no part GRID", spec(), nimbo::kGdNotGridFile});
    cases.back().spec.parts[0].name = "GRDX";
    cases.push_back({"two row keys", spec(), nimbo::kGdNotGridFile});
    cases.back().spec.row_keys = {"GRID", "GRD2"};
    // The row header needs a value for the second key too, so that the file stays well formed and
    // the number of row keys is what gets it refused.
    cases.back().spec.rows[0].keys.push_back(iw(1));
    cases.push_back({"keys in another order", spec(), nimbo::kGdNotGridFile});
    // The keys are all still there, only two have changed places: the grid layer depends on their
    // order, not just on their names.
    std::swap(cases.back().spec.col_keys[4], cases.back().spec.col_keys[5]);
    cases.push_back({"header of 129 words", grid_file({named_grid("230101/0000F000", 850)}, 129),
                     nimbo::kGdHeaderTooLong});
    // One header word leaves room for KX alone, so the size of a grid could not be known.
    cases.push_back({"header without KY", grid_file({named_grid("230101/0000F000", 850)}, 1),
                     nimbo::kGdNotGridFile});
    cases.push_back({"no navigation block", spec(), nimbo::kGdNoNavigation});
    // The navigation block is the first file header and the analysis block the last, which is why
    // one case erases at the front and the other at the back.
    cases.back().spec.file_headers.erase(cases.back().spec.file_headers.begin());
    cases.push_back({"no analysis block", spec(), nimbo::kNoFailure});
    cases.back().spec.file_headers.pop_back();
    for (const Case& c : cases) {
        nimbo::gempakwriter::write(path, c.spec);
        int32_t iflno = 99, navsz = 0, anlsz = 0, hdrsz = 0, maxgrd = 0;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        // Empty arrays are passed for both blocks, since this test looks at sizes and statuses and
        // not at the contents.
        GD_OFIL(path.string(), false, false, iflno, navsz, {}, anlsz, {}, hdrsz, maxgrd, st);
        EXPECT_EQ(st, c.st) << c.what;
        if (c.st == nimbo::kNoFailure) {
            EXPECT_EQ(anlsz, 0) << c.what;
            // The accepted file stays open, so the checks of a closed file below do not apply to
            // it. It is the last case, and no refused one follows it.
            continue;
        }
        EXPECT_EQ(iflno, 0) << c.what;
        // The file was closed, and the opener reports -2.
        GD_FCHK(1, iflno, st);
        EXPECT_EQ(st, nimbo::kGdNotOpen) << c.what;
        // GD_OFIL tells the reasons apart; the opener turns each of these refusals into the one
        // status kGdCannotOpen.
        EXPECT_EQ(open_grid(path.string()).status, nimbo::kGdCannotOpen) << c.what;
    }
}

TEST_F(GridFile, TimeList) {
    const std::string path = write_grid_file({
        named_grid("230101/1200F000", 850),
        named_grid("230101/0000F006", 850),
        named_grid("230101/0000F000", 850),
        named_grid("230101/0000F006", 500),
        // Two-digit years: 2021 comes after 2020, and 1999 before both.
        named_grid("210101/0000", 850),
        named_grid("201231/1200", 850),
        named_grid("991231/1200", 850),
        named_grid("230102/0000F000", 850),
        named_grid("230101/1200F012", 850),
    });
    const auto f = open_grid(path);
    ASSERT_EQ(f.status, nimbo::kNoFailure);
    // Nine grids give eight times, as 230101/0000F006 occurs twice. 230101/1200F012 and
    // 230102/0000F000 fall on the same hour but stay separate entries, the earlier start first.
    EXPECT_EQ(times_of(f.access),
              (std::vector<std::string>{"991231/1200", "201231/1200", "210101/0000",
                                        "230101/0000F000", "230101/0000F006", "230101/1200F000",
                                        "230101/1200F012", "230102/0000F000"}));
    // The counts run parallel to the times: the 2 in fifth place belongs to 230101/0000F006, and
    // together they make the nine grids.
    EXPECT_EQ(GDTBLK.file(1).time_grids, (std::vector<int32_t>{1, 1, 1, 1, 2, 1, 1, 1}));
    // A smaller room keeps the earliest times, because the cut comes after the sorting and not in
    // file order.
    EXPECT_EQ(times_of(f.access, 5),
              (std::vector<std::string>{"991231/1200", "201231/1200", "210101/0000",
                                        "230101/0000F000", "230101/0000F006"}));
    // A negative room counts as no room.
    EXPECT_TRUE(times_of(f.access, -3).empty());

    int32_t ngrid = 0;

    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    std::string first, last;
    GD_NGRD(f.access, ngrid, first, last, st);
    // GD_NGRD counts grids, not times, so it gives 9 and not 8.
    EXPECT_EQ(ngrid, 9);
    EXPECT_EQ(first + " " + last, "991231/1200 230102/0000F000");

    // A file without grids: no times, the texts left as they were.
    const auto empty = open_grid(write_grid_file({}, "empty.grd"));
    ASSERT_EQ(empty.status, nimbo::kNoFailure);
    first = last = "kept";
    GD_NGRD(empty.access, ngrid, first, last, st);
    EXPECT_EQ(ngrid, 0);
    EXPECT_EQ(first + last, "keptkept");
    EXPECT_EQ(GDTBLK.file(1).times.size(), 0u);
    // With no grids even number 1 is outside the list.
    EXPECT_EQ(grid_number(empty.access, 1).st, nimbo::kGdNoSuchGrid);
}

TEST_F(GridFile, TimeLimit) {
    std::vector<Grid> grids;
    // One time more than a file may hold. The times must differ from one another, since repeated
    // ones would be counted once.
    for (int32_t h = 0; h < 2001; ++h) {
        char t[32];
        // The day changes every 800 steps, which keeps the forecast hour to three digits: step 799
        // is 230101/0000F799, step 800 is 230102/0000F000 and step 2000 is 230103/0000F400.
        std::snprintf(t, sizeof t, "23010%d/0000F%03d", 1 + h / 800, h % 800);
        grids.push_back(named_grid(t, 850));
    }
    const std::string path = write_grid_file(grids);
    // The opener's status does not say why it failed, so the reason is looked for in the run log.
    nimbo::runlog::capture(true);
    EXPECT_EQ(open_grid(path).status, nimbo::kGdCannotOpen);
    EXPECT_TRUE(nimbo::runlog::captured_contains("holds 2001 grid times"));
    int32_t iflno = 0;
    nimbo::GempakStatus st;
    GD_FCHK(1, iflno, st);
    EXPECT_EQ(st, nimbo::kGdNotOpen);

    // Without the last grid there are exactly 2000 times, and the file opens: the limit itself is
    // allowed.
    grids.pop_back();
    const auto f = open_grid(write_grid_file(grids));
    EXPECT_EQ(f.status, nimbo::kNoFailure);
    EXPECT_EQ(times_of(f.access).size(), 2000u);
}

TEST_F(GridFile, SortedGridList) {
    const std::string path = write_grid_file({
        named_grid("230101/1200F000", 500),
        named_grid("230101/0000F000", 500, 1, "TMPK"),
        named_grid("230101/0000F000", 1000, 1, "TMPK"),
        named_grid("230101/0000F000", 850, 1, "TMPK"),
        named_grid("230101/0000F000", 850, 1, "HGHT"),
        named_grid("230101/0000F000", 2, 0, "TMPK"),
        named_grid("230101/0000F000", 0, 0, "PMSL"),
        named_grid("230101/0000F000", 0, packed("TROP"), "PRES"),
    });
    const auto f = open_grid(path);
    ASSERT_EQ(f.status, nimbo::kNoFailure);
    // Capturing starts after the open and before the first lookup, so the lines counted at the end
    // come from the lookups.
    nimbo::runlog::capture(true);
    struct Want {
        const char* time;
        int32_t level, vcoord;
        const char* parm;
    };
    // The earlier time comes first whatever the coordinate. Within it TROP leads, then coordinate
    // 1 with levels falling from 1000 to 500, then coordinate 0 with levels rising from 0 to 2.
    // TMPK and HGHT at 850 stand as in the file, not by the alphabet.
    const Want want[] = {
        {"230101/0000F000", 0, packed("TROP"), "PRES"},
        {"230101/0000F000", 1000, 1, "TMPK"},
        {"230101/0000F000", 850, 1, "TMPK"},
        {"230101/0000F000", 850, 1, "HGHT"},
        {"230101/0000F000", 500, 1, "TMPK"},
        {"230101/0000F000", 0, 0, "PMSL"},
        {"230101/0000F000", 2, 0, "TMPK"},
        {"230101/1200F000", 500, 1, "TMPK"},
    };
    for (int32_t n = 1; n <= 8; ++n) {
        const Named g = grid_number(f.access, n);
        const Want& w = want[n - 1];
        EXPECT_EQ(g.st, nimbo::kNoFailure) << n;
        EXPECT_EQ(g.times[0], w.time) << n;
        EXPECT_EQ(g.times[1], "") << n;
        // A grid on a single level has -1 as its second level, just as a single time leaves the
        // second time empty.
        EXPECT_EQ(g.levels, (GridLevels{w.level, -1})) << n;
        EXPECT_EQ(g.vcoord, w.vcoord) << n;
        EXPECT_EQ(g.parm, w.parm) << n;
    }
    // Numbers 0 and 9 lie just outside the list of eight on either side.
    EXPECT_EQ(grid_number(f.access, 0).st, nimbo::kGdNoSuchGrid);
    EXPECT_EQ(grid_number(f.access, 9).st, nimbo::kGdNoSuchGrid);
    EXPECT_EQ(grid_number(99, 1).st, nimbo::kGdNoSuchAccess);
    // The list was built once: its two run-log lines, once.
    const auto& log = nimbo::runlog::captured();
    // The count compares whole log lines, so the spacing in these texts matters.
    EXPECT_EQ(std::count(log.begin(), log.end(), "GD_SRTL: igdfln =  1 0"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "GD_SRTL: ktgrid ( igdfln ) =  1 2"), 1);
}

TEST_F(GridFile, ReadingGrids) {
    std::vector<Grid> grids = {
        named_grid("230101/0000F006", 850, 1, "TMPK", 1.0f),
        named_grid("230101/0000F006", 850, 1, "TMPK", 2.0f), // a second copy: never found
        named_grid("230101/0000F006", 0, 0, "PMSL", 3.0f),
        named_grid("240304/0000", 0, 3, "STPC", 4.0f, "240305/0000", 1),
        named_grid("230101/0000F006", 500, 1, "TMPK", 5.0f),
    };
    // The deleted grid goes to the front and has the same names as the grid with value 5. A reader
    // that overlooked the deletion would return 6.
    grids.insert(grids.begin(), named_grid("230101/0000F006", 500, 1, "TMPK", 6.0f));
    grids.front().deleted = true;
    // After the insertion, index 1 is the grid with value 1, the first of the two copies.
    grids[1].extra_header = {iw(7), iw(8)};
    // Four header words per grid: the two sizes and room for the two extra words set above.
    nimbo::gempakwriter::write(nimbo::program_folder() / "t.grd", grid_file(grids, 4));
    const auto f = open_grid((nimbo::program_folder() / "t.grd").string());
    ASSERT_EQ(f.status, nimbo::kNoFailure);

    // The value tells which grid was read, as each grid in the file is filled with a number of its
    // own.
    struct Case {
        GridTimes times;
        GridLevels levels;
        int32_t vcoord;
        const char* parm;
        float value;
        nimbo::GempakStatus st;
    };
    // The refused cases change one thing at a time: another level, a name in small letters, a time
    // not in the file, a second time left out, and a time text that cannot be understood.
    const Case cases[] = {
        {{"230101/0000F006", ""}, {850, -1}, 1, "TMPK", 1.0f, nimbo::kNoFailure},
        {{"230101/0000F006", ""}, {500, -1}, 1, "TMPK", 5.0f, nimbo::kNoFailure},
        {{"230101/0000F006", ""}, {0, -1}, 0, "PMSL", 3.0f, nimbo::kNoFailure},
        {{"240304/0000", "240305/0000"}, {0, 1}, 3, "STPC", 4.0f, nimbo::kNoFailure},
        // Any coordinate below 0: whatever the levels.
        {{"230101/0000F006", ""}, {-7, 3}, -1, "PMSL", 3.0f, nimbo::kNoFailure},
        {{"240304/0000", "240305/0000"}, {0, 0}, -1, "STPC", 4.0f, nimbo::kNoFailure},
        {{"230101/0000F006", ""}, {700, -1}, 1, "TMPK", 0, nimbo::kGdNoSuchGrid},
        {{"230101/0000F006", ""}, {850, -1}, 1, "tmpk", 0, nimbo::kGdNoSuchGrid},
        {{"230101/0000F012", ""}, {850, -1}, 1, "TMPK", 0, nimbo::kGdNoSuchGrid},
        {{"240304/0000", ""}, {0, 1}, 3, "STPC", 0, nimbo::kGdNoSuchGrid},
        {{"230101/0000X006", ""}, {850, -1}, 1, "TMPK", 0, nimbo::kGdNoSuchGrid},
    };
    for (const Case& c : cases) {
        // Room for exactly the 2 x 2 values of a test grid.
        std::vector<float> grid(4, -1.0f);
        std::array<int32_t, 4> header{};
        int32_t igx = 99, igy = 99;
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        GD_RDAT(f.access, c.times, c.levels, c.vcoord, c.parm, grid, igx, igy, header, st);
        EXPECT_EQ(st, c.st) << c.times[0] << " " << c.parm << " " << c.levels[0];
        if (c.st != nimbo::kNoFailure) continue;
        EXPECT_EQ(grid, std::vector<float>(4, c.value)) << c.parm;
        // Both sizes in one number: 2 * 10 + 2.
        EXPECT_EQ(igx * 10 + igy, 22);
        // Value 1 marks the grid that was given the extra header words 7 and 8; they come back
        // without the two sizes in front.
        if (c.value == 1.0f) {
            EXPECT_EQ(header[0], 7);
            EXPECT_EQ(header[1], 8);
        }
    }
    // A grid that does not fit its room cannot be read.
    std::vector<float> small(3);
    std::array<int32_t, 2> header{};
    int32_t igx = 0, igy = 0;
    nimbo::GempakStatus st;
    // The grid exists and has four values, but the room is three, so the status is unreadable and
    // not missing.
    GD_RDAT(f.access, {"230101/0000F006", ""}, {850, -1}, 1, "TMPK", small, igx, igy, header, st);
    EXPECT_EQ(st, nimbo::kGdGridUnreadable);

    // Names and headers both ways; a header without a time.
    nimbo::gd::GridKeys keys{};
    // Two times and two levels are used here so that a mix-up of first and second would show after
    // the way back.
    GD_ITOH({"230101/0000F006", "240305/0000"}, {850, 500}, 1, "TMPK", keys, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    GridTimes times;
    GridLevels levels{};
    int32_t vcoord = 0;
    std::string parm;
    GD_HTOI(keys, times, levels, vcoord, parm, st);
    EXPECT_EQ(times[0] + " " + times[1], "230101/0000F006 240305/0000");
    EXPECT_EQ(levels, (GridLevels{850, 500}));
    EXPECT_EQ(parm, "TMPK");
    // -9999 in both words of the first time stands for a time that is not set.
    keys[0] = keys[1] = -9999;
    GD_HTOI(keys, times, levels, vcoord, parm, st);
    EXPECT_EQ(st, nimbo::kTgNoTime);
}

// The column lookup finds what the key search finds, deleted columns and
// repeated keys included.
TEST_F(GridFile, LookupAgreesWithKeySearch) {
    struct Spec {
        std::string time;
        int32_t level, vcoord;
        std::string parm;
    };
    std::vector<Spec> specs;
    std::vector<Grid> grids;
    // The periods are chosen to mix repeats with deletions. Grids 17 and 31 have equal keys, 850
    // with coordinate 1 and TMPK at 230101/0000F006, and 17 is deleted, so a lookup by the full
    // names must pass over it and find 31.
    for (int32_t k = 0; k < 40; ++k) {
        specs.push_back({k % 3 ? "230101/0000F006" : "230101/1200F000", 1000 - 50 * (k % 7),
                         k % 5 == 0 ? 3 : 1, k % 2 ? "TMPK" : "HGHT"});
        const Spec& s = specs.back();
        grids.push_back(named_grid(s.time, s.level, s.vcoord, s.parm, static_cast<float>(k)));
        grids.back().deleted = k % 4 == 1;
    }
    nimbo::gempakwriter::write(nimbo::program_folder() / "t.grd", grid_file(grids));
    const auto f = open_grid((nimbo::program_folder() / "t.grd").string());
    ASSERT_EQ(f.status, nimbo::kNoFailure);
    const int32_t all[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The key numbers without 5, 6 and 7, which are the two levels and the coordinate; a
    // coordinate below 0 leaves these three out of the search.
    const int32_t named[] = {1, 2, 3, 4, 8, 9, 10};
    int32_t found = 0;
    for (const Spec& s : specs) {
        // Each name is looked up twice, first with any coordinate and then with its own.
        for (const int32_t vcoord : {-1, s.vcoord}) {
            const GridTimes times{s.time, ""};
            const GridLevels levels{s.level, -1};
            nimbo::gd::GridKeys keys{};
            int32_t col = 0;
            nimbo::GempakStatus ier;
            GD_ITOH(times, levels, vcoord, s.parm, keys, ier);
            if (vcoord < 0) {
                // These values stand in the same order as the key numbers in named, from 1 to 4
                // and 8 to 10, each index one lower.
                const int32_t values[] = {keys[0], keys[1], keys[2], keys[3],
                                          keys[7], keys[8], keys[9]};
                DM_SRCH(1, "COL", named, values, col, ier);
            } else {
                DM_SRCH(1, "COL", all, keys, col, ier);
            }
            std::vector<float> grid(4);
            std::array<int32_t, 1> header{};
            int32_t igx = 0, igy = 0;
            nimbo::GempakStatus st;
            GD_RDAT(f.access, times, levels, vcoord, s.parm, grid, igx, igy, header, st);
            // The column started at 0 and columns count from 1, so 0 means that the key search
            // found nothing, and GD_RDAT has to miss as well.
            if (col == 0) {
                EXPECT_EQ(st, nimbo::kGdNoSuchGrid);
                continue;
            }
            ++found;
            ASSERT_EQ(st, nimbo::kNoFailure);
            // Grid k was written to column k + 1 and filled with k, so the value names the column
            // it came from: column 32 holds 31.
            EXPECT_EQ(grid[0], static_cast<float>(col - 1)) << col;
        }
    }
    // Keeps the test from passing on misses alone. Ten of the forty grids are deleted; the other
    // thirty, looked up twice, already give 60 finds.
    EXPECT_GT(found, 40);
}

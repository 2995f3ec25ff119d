// The grid fetch front end on files of the test-data writer: the file
// table, time specifications and the time query, fetching a grid, and the
// package set-up and file-set routines.
#include <gtest/gtest.h>

#include <filesystem>

#include "gd_support.h"
#include "gempak/dm/fl.h"
#include "gempak/grid/dg_fetch.h"
#include "gempak/grid/ip_setup.h"
#include "gempak/records.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;
using nimbo::gd::GridLevels;
using nimbo::gd::GridTimes;
using nimbo::testing::named_grid;
using nimbo::testing::write_grid_file;

namespace {

// Checks the grid fetch routines on small files written for each test, looking both at the
// statuses they return and at the tables they fill. DG_NFIL loads the file table from a list of
// names. DG_NDTM or TMFILL then fills the time list that DG_QTMS reads back, and DG_GETS takes its
// request from a file's entry. DGTBLK is shared by these routines, so the order of calls matters,
// and some tests clear or set its fields by hand between calls.
class GridFetch : public nimbo::testing::GempakGridTest {
  protected:
    // Two cycles of forecasts: 00Z F000, F006, F012 and 12Z F000, F006.
    std::string forecasts() {
        // The 00Z F006 grid holds 6, and the two 12Z F006 grids hold 18 at 850 and 19 at 500, so
        // one fetched value tells which cycle and level was read. Two grids share the time
        // 230101/1200F006, yet a time list names it once.
        return write_grid_file({named_grid("230101/0000F000", 850),
                                named_grid("230101/0000F006", 850, 1, "TMPK", 6.0f),
                                named_grid("230101/0000F012", 850),
                                named_grid("230101/1200F000", 850),
                                named_grid("230101/1200F006", 850, 1, "TMPK", 18.0f),
                                named_grid("230101/1200F006", 500, 1, "TMPK", 19.0f)},
                               "fcst.grd");
    }
    std::string analyses() {
        // The later time is written first. The tests expect 0000 before 1200, which holds only if
        // times are ordered and not taken as they stand in the file.
        return write_grid_file({named_grid("230101/1200", 850), named_grid("230101/0000", 850)},
                               "anl.grd");
    }
};

// Reads back the time list that the last time specification left in DGTBLK. The room of 2000 is
// the full size of that list, so nothing is cut off. With both set, an entry made of two times
// comes back joined by a colon; a single time comes back alone.
std::vector<std::string> listed(bool both = false) {
    std::vector<std::string> times;
    int32_t n = 0;
    nimbo::GempakStatus st;
    std::string range;
    DG_QTMS(2000, both, times, n, range, st);
    return times;
}

} // namespace

TEST_F(GridFetch, FileTable) {
    forecasts();
    analyses();
    // Starting from 99 shows that the routine sets the status itself on success.
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    DG_NFIL("fcst.grd + anl.grd", "", st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(DGTBLK.nfiles, 2);
    EXPECT_EQ(DGTBLK.files[0].access, 1);
    EXPECT_EQ(DGTBLK.files[1].access, 2);
    // These are the ends over the whole file, across both cycles. The word FIRST in a time
    // specification differs: for forecasts it starts at the last cycle.
    EXPECT_EQ(DGTBLK.files[0].first_time + " " + DGTBLK.files[0].last_time,
              "230101/0000F000 230101/1200F006");
    EXPECT_EQ(DGTBLK.files[1].first_time + " " + DGTBLK.files[1].last_time,
              "230101/0000 230101/1200");
    EXPECT_EQ(DGTBLK.files[1].full_name, (nimbo::program_folder() / "anl.grd").string());
    // Without an output name, entry 1 is the output file but is not opened for writing.
    EXPECT_EQ(DGTBLK.output_file, 1);
    EXPECT_FALSE(DGTBLK.files[0].write);

    // The output file: listed, or appended.
    DG_NFIL("fcst.grd+anl.grd", "anl.grd", st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(DGTBLK.output_file, 2);
    EXPECT_TRUE(DGTBLK.files[1].write);
    // anl.grd is not in the list here, so it becomes entry 2 and counts in nfiles.
    DG_NFIL("fcst.grd", "anl.grd", st);
    EXPECT_EQ(DGTBLK.nfiles, 2);
    EXPECT_EQ(DGTBLK.output_file, 2);

    // Nine names are too many. The next call lists eight and adds an output file that is not among
    // them, which also comes to nine. Repeated names each take up a place.
    DG_NFIL("a+b+c+d+e+f+g+h+i", "", st);
    EXPECT_EQ(st, nimbo::kDgBadFileList);
    DG_NFIL("fcst.grd+fcst.grd+fcst.grd+fcst.grd+fcst.grd+fcst.grd+fcst.grd+fcst.grd", "anl.grd",
            st);
    EXPECT_EQ(st, nimbo::kDgBadFileList);
    DG_NFIL("fcst.grd+missing.grd", "", st);
    EXPECT_EQ(st, nimbo::kDgListedFileNotOpened);

    // Names are kept whole, however long.
    const std::string folder(150, 'd');
    fs::create_directories(nimbo::program_folder() / folder);
    write_grid_file({named_grid("230101/0000F000", 850)}, folder + "/long.grd");
    // The second name has 159 characters, 150 for the folder and 9 for the rest.
    DG_NFIL("anl.grd+" + folder + "/long.grd", "", st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(DGTBLK.files[1].last_time, "230101/0000F000");
}

TEST_F(GridFetch, TimeSpecifications) {
    forecasts();
    // The times are the list expected afterwards, on failure as well as on success.
    struct Case {
        const char* spec;
        std::vector<std::string> times;
        nimbo::GempakStatus st;
    };
    // A forecast hour without a date belongs to the last cycle, so F006 becomes 230101/1200F006,
    // while 230101/0000FLAST stays in the 00Z cycle and gives F012. A third part is the step in
    // hours: F000 to F012 by 12 leaves out F006. A range of time pairs needs that step, and both
    // halves must take equally many: in F000:F006-F006:F018-6 the first half takes one step of 6
    // and the second takes two, so it is refused.
    const Case cases[] = {
        // FIRST and LAST of a file of forecasts: the last cycle's.
        {"FIRST", {"230101/1200F000"}, nimbo::kNoFailure},
        {"last", {"230101/1200F006"}, nimbo::kNoFailure},
        {"FIRST-LAST", {"230101/1200F000", "230101/1200F006"}, nimbo::kNoFailure},
        {"FIRST-LAST-6", {"230101/1200F000", "230101/1200F006"}, nimbo::kNoFailure},
        {"FIRSTF012", {"230101/0000F012"}, nimbo::kNoFailure},
        {"LASTF000", {"230101/1200F000"}, nimbo::kNoFailure},
        {"FFIRST", {"230101/1200F000"}, nimbo::kNoFailure},
        {"230101/0000FLAST", {"230101/0000F012"}, nimbo::kNoFailure},
        {"F006", {"230101/1200F006"}, nimbo::kNoFailure},
        {"F000;F006", {"230101/1200F000", "230101/1200F006"}, nimbo::kNoFailure},
        {"230101/0000F000-230101/0000F012",
         {"230101/0000F000", "230101/0000F006", "230101/0000F012"},
         nimbo::kNoFailure},
        {"230101/0000F000-230101/0000F012-12",
         {"230101/0000F000", "230101/0000F012"},
         nimbo::kNoFailure},
        // A range over cycles is a range of dates.
        {"230101/0000F000-230101/1200F000",
         {"230101/0000F000", "230101/1200F000"},
         nimbo::kNoFailure},
        {"230101/0000F006-230101/1200F006-06",
         {"230101/0000F006", "230101/1200F006"},
         nimbo::kNoFailure},
        {"ALLF006", {"230101/0000F006", "230101/1200F006"}, nimbo::kNoFailure},
        {"230101/0000F000:230101/0000F006", {"230101/0000F000:230101/0000F006"}, nimbo::kNoFailure},
        {"230101/0000F000:230101/0000F006-230101/0000F006:230101/0000F012-6",
         {"230101/0000F000:230101/0000F006", "230101/0000F006:230101/0000F012"},
         nimbo::kNoFailure},
        {"ALL", {}, nimbo::kDgBadTime},
        {"FIRST:LAST", {}, nimbo::kDgBadTime},
        {"ALL-F006", {}, nimbo::kDgBadTime},
        {"F000:F006-F006:F012", {}, nimbo::kDgBadTime},
        {"F000:F006-F006:F018-6", {}, nimbo::kDgBadTime},
        {"F006-F006", {}, nimbo::kDgBadTime},
        {"BAD", {}, nimbo::kDgBadTime},
        {"F000-F012-X", {}, nimbo::kDgBadTime},
        // The first failure stops the list; what came before stays.
        {"F000;ALL;F006", {"230101/1200F000"}, nimbo::kDgBadTime},
        {"1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32;"
         "33",
         {},
         nimbo::kDgBadTime},
    };
    for (const Case& c : cases) {
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        // The file is opened again for each case, so every specification meets a freshly loaded
        // table.
        DG_NFIL("fcst.grd", "", st);
        ASSERT_EQ(st, nimbo::kNoFailure);
        DG_NDTM(c.spec, st);
        EXPECT_EQ(st, c.st) << c.spec;
        // The list is compared after failures too. A case such as BAD expects it to be empty, so
        // times of the case before must not remain.
        EXPECT_EQ(listed(true), c.times) << c.spec;
    }

    // A file of analyses: FIRST and LAST are the file's.
    analyses();
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    DG_NFIL("anl.grd", "", st);
    DG_NDTM("FIRST-LAST", st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(listed(), (std::vector<std::string>{"230101/0000", "230101/1200"}));
    std::string text = "FIRST";
    RPFLST(text, st);
    EXPECT_EQ(text, "230101/0000");

    // A file without times: FIRST cannot be found.
    write_grid_file({}, "empty.grd");
    DG_NFIL("empty.grd", "", st);
    // When no time can be put in for the word, both replacement routines must leave the text as it
    // was.
    text = "FIRST";
    RPFLST(text, st);
    EXPECT_EQ(st, nimbo::kDgBadTime);
    EXPECT_EQ(text, "FIRST");
    text = "LAST-F006";
    KWRPLC(text, st);
    EXPECT_EQ(st, nimbo::kDgBadTime);
    EXPECT_EQ(text, "LAST-F006");
}

TEST_F(GridFetch, TimeQuery) {
    struct Case {
        std::vector<std::string> first, second;
        bool both;
        const char* range;
    };
    // The range text drops the minutes, and its second end keeps only what is needed after the
    // first: F006 to F012 of one cycle ends in F12, a new day adds 02/00, and a new year brings
    // back the whole date. In a pair only the time before the colon is shortened; the one after it
    // is printed in full.
    const Case cases[] = {
        {{"230101/0000F006", "230101/0000F012"}, {}, false, "230101/00F06-F12"},
        {{"230101/0000F000", "230102/0000F000"}, {}, false, "230101/00F00-02/00F00"},
        {{"230101/0000", "230101/1200"}, {}, false, "230101/00-/12"},
        {{"230101/0000F000", "230101/0000F006"},
         {"230101/0000F006", "230101/0000F012"},
         true,
         "230101/00F00:230101/0000F006-F06:230101/0000F012"},
        {{"221231/1200F000", "230101/0000F000"}, {}, false, "221231/12F00-230101/00F00"},
    };
    for (const Case& c : cases) {
        // Emptied by hand, so the count of 2 below comes from this case alone.
        DGTBLK.times.clear();
        nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
        TMFILL(c.first, c.second, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
        std::vector<std::string> times;
        int32_t n = 0;
        std::string range;
        DG_QTMS(10, c.both, times, n, range, st);
        EXPECT_EQ(range, c.range);
        EXPECT_EQ(n, 2);
        if (c.both) {
            EXPECT_EQ(times[0], "230101/0000F000:230101/0000F006");
        }
    }
    std::vector<std::string> times;
    int32_t n = 0;
    nimbo::GempakStatus st;
    std::string range = "junk";
    // The two times of the last case are still in the list. With room for one, the count is cut to
    // 1.
    DG_QTMS(1, false, times, n, range, st);
    EXPECT_EQ(n, 1);
    DGTBLK.times.clear();
    DG_QTMS(10, false, times, n, range, st);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(range, "");

    // The list holds 2,000 times.
    const std::vector<std::string> many(2001, "230101/0000");
    // Equal times are not merged. The 2001st is refused with a status, and the 2000 before it
    // stay.
    TMFILL(many, {}, st);
    EXPECT_EQ(st, nimbo::kDgBadTime);
    EXPECT_EQ(DGTBLK.times.size(), 2000u);
}

TEST_F(GridFetch, FetchingGrids) {
    forecasts();
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    DG_NFIL("fcst.grd", "", st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    nimbo::runlog::capture(true);
    // With level_flag 1 the level text is not read, so XYZ passes and the pair in DGTBLK decides.
    // The line is the message expected in the run log, or null when nothing may be logged.
    struct Case {
        const char *time, *level, *vcoord, *parm;
        int32_t level_flag;
        float value;
        nimbo::GempakStatus st;
        const char* line;
    };
    const Case cases[] = {
        {"F006", "850", "PRES", "TMPK", 0, 18.0f, nimbo::kNoFailure, nullptr},
        {"230101/0000F006", "850", "PR", "TMPK", 0, 6.0f, nimbo::kNoFailure, nullptr},
        // The level pair set by the caller (500).
        {"F006", "XYZ", "PRES", "TMPK", 1, 19.0f, nimbo::kNoFailure, nullptr},
        {"F006", "850", "PRES", "RELH", 0, 0, nimbo::kDgGridNotRead, "-7 = grid cannot be found"},
        {"F024", "850", "PRES", "TMPK", 0, 0, nimbo::kDgGridNotRead, "-7 = grid cannot be found"},
        {"F006", "ABC", "PRES", "TMPK", 0, 0, nimbo::kDgBadLevel, "-23 = LEVEL is invalid"},
        {"F006", "-1", "PRES", "TMPK", 0, 0, nimbo::kDgBadLevel, "-23 = LEVEL is invalid"},
        {"F006", "850", "AB-D", "TMPK", 0, 0, nimbo::kDgBadVcoord, "-24 = IVCORD is invalid"},
        {"XYZ", "850", "PRES", "TMPK", 0, 0, nimbo::kDgBadTime, "-22 = TIME is invalid"},
    };
    for (const Case& c : cases) {
        nimbo::gd::DgFile& e = DGTBLK.files[0];
        e.time_request = c.time;
        e.level = c.level;
        e.vcoord = c.vcoord;
        // Set for every case. Those with level_flag 0 still read 850, which shows that the pair is
        // ignored there.
        DGTBLK.level_pair = {500, -1};
        // No expected value is -1, so a grid left unwritten cannot pass.
        std::vector<float> grid(4, -1.0f);
        int32_t num = 0;
        nimbo::runlog::clear_captured();
        DG_GETS(c.parm, num, c.level_flag, grid, st);
        EXPECT_EQ(st, c.st) << c.time << " " << c.level << " " << c.parm;
        // The stack must be empty after a failed fetch as well as after a good one.
        EXPECT_EQ(DGTBLK.top, 0);
        if (c.st == nimbo::kNoFailure) {
            EXPECT_EQ(grid[3], c.value) << c.time;
            EXPECT_TRUE(nimbo::runlog::captured().empty());
            // The first 11 characters are the date and cycle. A request that starts with F has no
            // date and takes the last cycle, 12Z.
            EXPECT_EQ(DGTBLK.grid_times[1][0].substr(0, 11),
                      c.time[0] == 'F' ? "230101/1200" : "230101/0000");
        } else {
            EXPECT_EQ(nimbo::runlog::captured(), std::vector<std::string>{c.line});
        }
    }

    // The request resolution without a stack or with an entry out of range.
    GridTimes times;
    GridLevels levels{};
    int32_t vcoord = 0, num = 0;
    std::string parm;
    DG_TOPS("TMPK", num, 0, times, levels, vcoord, parm, st);
    EXPECT_EQ(st, nimbo::kDgStackEmpty);
    // One request is put on the stack by hand to get past the check for an empty stack.
    DGTBLK.top = 1;
    DGTBLK.stack[0].file = 9;
    DG_TOPS("TMPK", num, 0, times, levels, vcoord, parm, st);
    EXPECT_EQ(st, nimbo::kDgBadFileEntry);

    // The internal grid list: written, never counted, so never found.
    DG_UPSG({"230101/1200F006", ""}, {850, -1}, 1, 1, "TMPK", 1, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(DGTBLK.grids[0].parameter, "TMPK");
    parm = "TMPK";
    DG_FNDS({"230101/1200F006", ""}, {850, -1}, 1, parm, num, st);
    // A count of 0 is how DG_FNDS reports that nothing was found; it leaves the parameter name
    // alone.
    EXPECT_EQ(num, 0);
    EXPECT_EQ(parm, "TMPK");
}

TEST_F(GridFetch, PackageSetUpAndFileSets) {
    // The set-up empties the tables, keeps the access counter and reads the
    // global names.
    forecasts();
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    DG_NFIL("fcst.grd", "", st);
    // Only the first word of a line is a name. It is put in upper case, blank lines are skipped
    // and a carriage return is dropped.
    folder_.write("$GEMNTS/GEMGLB.NTS", "gdfile  rest of line\n\nGLEVEL\r\n");
    IP_GEMPK(st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(DGTBLK.nfiles, 0);
    EXPECT_EQ(GDTBLK.file(1).marker, -1);
    EXPECT_EQ(GDTBLK.last_access, 1);
    EXPECT_EQ(DMTBLK.file(1).unit, 0);
    EXPECT_EQ(IPTBLK.names, (std::vector<std::string>{"GDFILE", "GLEVEL"}));
    std::string many;
    for (int k = 0; k < 201; ++k)
        many += "N" + std::to_string(k) + "\n";
    folder_.write("GEMGLB.NTS", many);
    IP_DFLT(st);
    // Of the 201 names 200 are kept, and the status reports the excess.
    EXPECT_EQ(st, nimbo::kIpTooManyNames);
    EXPECT_EQ(IPTBLK.names.size(), 200u);

    // A data set of one file per time.
    for (const char* name : {"gfs_2023010100_f006.grd", "gfs_2023010112_f012.grd",
                             "gfs_20230101_f012.grd", "GFS_2023JAN0112_F000.grd", "notes.txt"})
        folder_.write("DATA/" + std::string(name), "");
    std::vector<std::string> files;
    int32_t n = 0;
    // Each date letter needs a digit, so the name without an hour and the one with JAN do not
    // match.
    FL_SCND("DATA", "gfs_YYYYMMDDHH_fFFF.grd", files, n, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(files,
              (std::vector<std::string>{"gfs_2023010100_f006.grd", "gfs_2023010112_f012.grd"}));
    // MMM takes a month name. Letter case does not matter for the match, but the name comes back
    // as it is on disk.
    FL_SCND("DATA", "gfs_YYYYMMMDDHH_fFFF.grd", files, n, st);
    EXPECT_EQ(files, (std::vector<std::string>{"GFS_2023JAN0112_F000.grd"}));
    FL_SCND("NO_SUCH_FOLDER", "YYYY", files, n, st);
    EXPECT_EQ(st, nimbo::kFlFolderUnreadable);

    struct Case {
        const char *name, *templ, *time;
        nimbo::GempakStatus st;
    };
    // Fields that the template lacks come from the reference time 990615/0600: a name with only
    // the year 23 gives 230615/0600. The folder before the name is ignored, and the forecast hour
    // is not part of the result. XYZ is no month and XX is no hour, so both are refused.
    const Case cases[] = {
        {"DATA/gfs_2023010112_f012.grd", "gfs_YYYYMMDDHH_fFFF.grd", "230101/1200",
         nimbo::kNoFailure},
        {"gfs_2023FEB0718.grd", "gfs_YYYYMMMDDHH.grd", "230207/1800", nimbo::kNoFailure},
        {"gfs_23.grd", "gfs_YY.grd", "230615/0600", nimbo::kNoFailure},
        {"gfs_2023XYZ0718.grd", "gfs_YYYYMMMDDHH.grd", "", nimbo::kFlBadDateField},
        {"gfs_20230107XX.grd", "gfs_YYYYMMDDHH.grd", "", nimbo::kFlBadDateField},
    };
    for (const Case& c : cases) {
        std::string time;
        FL_MDAT(c.name, c.templ, "990615/0600", time, st);
        EXPECT_EQ(st, c.st) << c.name;
        if (c.st == nimbo::kNoFailure) {
            EXPECT_EQ(time, c.time) << c.name;
        }
    }
}

// GEMPAK grids in the program's names, levels and hours: the grid list, the
// requests of the field fetch, and the working directory of an opened file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../gd_support.h"
#include "core/grid/missing.h"
#include "fields/gridread.h"
#include "frontend_support.h"
#include "gempak/frontend/fetch.h"
#include "gempak/frontend/inventory.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/runlog.h"

namespace {

using namespace nimbo;
using nimbo::testing::write_gempak;

// Builds small GEMPAK files from 3 x 3 grids of one repeated value and follows them through three
// layers: the list GR_LIST makes of a file, the translation of a name, level and hour into a fetch
// request, and the directory that opening a file leaves in shared blocks. The constant value tells
// afterwards which grid a fetch returned. Opening fills NAVBLK, FILBLK, DIRSEL and DIRBUILD, so
// the directory tests open a file first and then read those blocks or fetch from it.
gempakwriter::Grid named_grid(const std::string& time, int32_t level1, int32_t vcoord = 1,
                              const std::string& param = "TMPK", float value = 1.0f,
                              const std::string& time2 = "", int32_t level2 = -1) {
    return nimbo::testing::grid3(
        nimbo::testing::named_grid(time, level1, vcoord, param, value, time2, level2), value);
}
using nimbo::testing::packed;
using nimbo::testing::write_grid_file;
using Entry = std::tuple<std::string, std::string, int>;

class GempakDirectoryTest : public nimbo::testing::GempakGridTest {
  protected:
    // Grids of every kind the list translates, and some it leaves out.
    std::vector<gempakwriter::Grid> mixed() const {
        // Vertical coordinates are small numbers for none, pressure, theta and height, and a
        // four-letter name packed into an integer for the others, such as POTV, PDLY and HYBL.
        const std::string f12 = "080915/1200F012", f24 = "080915/1200F024";
        const int pres = 1, none = 0, thta = 2, hght = 3, potv = packed("POTV");
        // Twelve of these fifteen grids get a level code; THTA 300, HYBL 10 and HGHT 50 get none.
        // The counts expected in the tests below hang on this list, so a grid added or dropped
        // here changes them.
        return {named_grid(f12, 850, pres, "TMPK"),
                named_grid(f24, 850, pres, "TMPK"),
                named_grid(f12, 500, pres, "UREL"),
                named_grid(f12, 0, none, "APCP"),
                named_grid(f12, 0, none, "PMSL"),
                named_grid(f12, 200, potv, "PRES"),
                named_grid(f12, 50, potv, "PRES"),
                named_grid(f12, -2, potv, "PRES"),
                named_grid(f12, 800, potv, "PRES"),
                named_grid(f12, -500, potv, "PRES"),
                named_grid(f12, 2, hght, "TMPK"),
                named_grid(f12, 30, packed("PDLY"), "UREL", 1.0f, "", 0),
                named_grid(f12, 300, thta, "PRES"),
                named_grid(f12, 10, packed("HYBL"), "TMPK"),
                named_grid(f12, 50, hght, "TMPK")}; // no code for 50 m
    }
};

TEST_F(GempakDirectoryTest, GridListInTheProgramsTerms) {
    const std::string path = write_grid_file(mixed());
    const auto o = nimbo::testing::open_grid(path);
    ASSERT_EQ(o.status, nimbo::kNoFailure);
    gempak::Inventory inv;
    // Starts as a failure, so a GR_LIST that left the status alone would not pass for a success.
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(-1);
    GR_LIST(o.access, inv, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    std::set<Entry> got;
    // Element 0 stands for no grid and is skipped. A set is compared, so the order of the list
    // does not matter here.
    for (std::size_t k = 1; k < inv.entries.size(); ++k)
        got.insert(
            {inv.entries[k].param.trimmed(), inv.entries[k].level.str(), inv.entries[k].hour});
    // Potential vorticity levels of 100 and more in size lose two digits: 200 becomes P+02, -500
    // becomes P-05 and 800 becomes P+ 8 with a blank, while 50 and -2 keep their value as P+50 and
    // P-02. The pressure layer from 30 to 0 is named by its middle, B015.
    const std::set<Entry> want = {{"TEMP", " 850", 12}, {"TEMP", " 850", 24}, {"UGRD", " 500", 12},
                                  {"TPCP", "0000", 12}, {"PMSL", "0000", 12}, {"PRES", "P+02", 12},
                                  {"PRES", "P+50", 12}, {"PRES", "P-02", 12}, {"PRES", "P+ 8", 12},
                                  {"PRES", "P-05", 12}, {"TEMP", "  2M", 12}, {"UGRD", "B015", 12}};
    EXPECT_EQ(got, want);
    // Twelve translated grids and the unused element 0.
    EXPECT_EQ(inv.ngrid(), 13);
    // Counts the untranslated grids as well: fifteen in the file, and again one more.
    EXPECT_EQ(inv.grid_numbers, 16);
    // The year is the two-digit one of the GEMPAK time 080915/1200, not 2008.
    EXPECT_EQ(std::tie(inv.year, inv.month, inv.day, inv.hour),
              std::make_tuple(int16_t{8}, int16_t{9}, int16_t{15}, int16_t{12}));
    // Grids without a level code are listed in the log all the same.
    EXPECT_TRUE(runlog::captured_contains("  THTA PRES"));
    EXPECT_TRUE(runlog::captured_contains("  HYBL TMPK"));
    EXPECT_TRUE(runlog::captured_contains("  NUM       TIME1              TIME2           LEVL1 "
                                          "LEVL2  VCORD PARM"));
}

TEST_F(GempakDirectoryTest, NamesAndLevelCodesBothWays) {
    EXPECT_EQ(gempak::program_name("DWPK"), "DWPT");
    EXPECT_EQ(gempak::program_name("DPDK"), "DPDP");
    EXPECT_EQ(gempak::program_name("VREL"), "VGRD");
    // A trailing number blocks the translation of UREL, but APCP06 on the next line is translated
    // and keeps its 06.
    EXPECT_EQ(gempak::program_name("UREL01"), "UREL01");
    EXPECT_EQ(gempak::program_name("APCP06"), "TPCP06");
    // A name without a translation is cut to eight characters.
    EXPECT_EQ(gempak::program_name("LONGPARAMETER"), "LONGPARA");
    // Level 9950 gives S995 whatever the second level is; the middle of 9950 and 3000 would be
    // 6475. Other sigma layers go by their middle, as the next line shows: (4400 + 7200) / 2 =
    // 5800, or S580.
    EXPECT_EQ(gempak::level_code("SGMA", 9950, 3000), C4("S995"));
    EXPECT_EQ(gempak::level_code("SGMA", 4400, 7200), C4("S580"));
    EXPECT_EQ(gempak::level_code("PDLY", 180, 0), C4("B090"));
    // Hundreds of metres are cut, not rounded: 3658 gives 36, where rounding would give 37.
    EXPECT_EQ(gempak::level_code("HGHT", 3658, -1), C4("H036"));
    EXPECT_EQ(gempak::level_code("FRZH", 0, -1), C4("0DEG"));
    EXPECT_EQ(gempak::level_code("TROP", 0, -1), C4("TROP"));
    EXPECT_EQ(gempak::level_code("PRES", 1000, -1), C4("1000"));
    // Layers and levels outside the known set give an empty result instead of the nearest code.
    EXPECT_FALSE(gempak::level_code("PDLY", 60, 0));
    EXPECT_FALSE(gempak::level_code("SGMA", 9000, -1));
}

TEST_F(GempakDirectoryTest, FetchRequests) {
    struct Case {
        const char *param, *level;
        int hour;
        const char *gparam, *time, *text, *vcoord;
        // The second level is -1 where the request names a single level and not a layer.
        gd::GridLevels levels;
        int flag;
    };
    // The hour is padded to three digits but may grow beyond them, so 6 gives F006 and 1000 gives
    // F1000. S830 is turned back into its layer, 7200 to 9400, whose middle is 8300; H027 becomes
    // 2743 m, not 2700.
    const Case cases[] = {
        {"TEMP", " 850", 12, "TMPK", "080915/1200F012", "850", "PRES", {850, -1}, 0},
        {"HGHT", " SFC", 6, "HGHT", "080915/1200F006", "", "NONE", {0, -1}, 1},
        {"HGHT", "0000", 48, "HGHT", "080915/1200F048", "", "NONE", {0, -1}, 1},
        {"UGRD", "B015", 120, "UREL", "080915/1200F120", "", "PDLY", {30, 0}, 2},
        {"VGRD", "P+02", 0, "VREL", "080915/1200F000", "", "POTV", {2, -1}, 1},
        {"PRES", "P+15", 0, "PRES", "080915/1200F000", "", "POTV", {1500, -1}, 1},
        {"PRES", "P-05", 0, "PRES", "080915/1200F000", "", "POTV", {-500, -1}, 1},
        {"PRES", "P+ 8", 0, "PRES", "080915/1200F000", "", "POTV", {800, -1}, 1},
        {"TPCP06", "0DEG", 1000, "APCP06", "080915/1200F1000", "", "FRZH", {0, -1}, 1},
        {"DWPT", "S830", 0, "DWPK", "080915/1200F000", "", "SGMA", {7200, 9400}, 2},
        {"DPDP", "S995", 0, "DPDK", "080915/1200F000", "", "SGMA", {9950, -1}, 1},
        {"TEMP", "  2M", 0, "TMPK", "080915/1200F000", "", "HGHT", {2, -1}, 2},
        {"TEMP", "H027", 0, "TMPK", "080915/1200F000", "", "HGHT", {2743, -1}, 2},
        {"RELH", "TROP", 0, "RELH", "080915/1200F000", "", "TROP", {0, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " at " + c.level);
        const gempak::FetchRequest r = gempak::fetch_request(
            C8(c.param), C4(c.level), static_cast<int16_t>(c.hour), 2008, 9, 15, 12);
        EXPECT_TRUE(r.known);
        // The parameter is blank-filled to ten characters, so a comparison with the bare name
        // would fail.
        EXPECT_EQ(r.parameter, std::string(c.gparam) + std::string(10 - strlen(c.gparam), ' '));
        EXPECT_EQ(r.time, c.time);
        EXPECT_EQ(r.vcoord, c.vcoord);
        EXPECT_EQ(r.level_flag, c.flag);
        // The flag says which form of the level counts: 0 means the text, any other value in these
        // cases the pair of numbers.
        if (c.flag == 0) {
            EXPECT_EQ(r.level_text, c.text);
        } else {
            EXPECT_EQ(r.levels, c.levels);
        }
    }
    // Codes that name no GEMPAK level never borrow an earlier request's.
    for (const char* level : {"B060", "H050", " MSL", "PX02", "S123", "P+AB", "ABCD"})
        EXPECT_FALSE(gempak::fetch_request(C8("TEMP"), C4(level), 0, 2008, 9, 15, 12).known)
            << level;
    // The year is reduced to its last two digits, across the century as well.
    EXPECT_EQ(gempak::fetch_request(C8("TEMP"), C4(" 850"), 0, 1999, 1, 2, 3).time,
              "990102/0300F000");
}

TEST_F(GempakDirectoryTest, WorkingDirectoryEqualsTheGridList) {
    std::vector<gempakwriter::Grid> grids = mixed();
    // A whole grid of GEMPAK's missing value, fetched further down as DWPT. It also adds a sixth
    // parameter and a thirteenth listed grid.
    grids.push_back(named_grid("080915/1200F012", 850, 1, "DWPK", -9999.0f));
    write_gempak(grids, "mixed.grd");
    ASSERT_LE(nimbo::testing::open_by_name("mixed.grd").status, 0);
    EXPECT_TRUE(NAVBLK.gempak && NAVBLK.gempak_dir);
    EXPECT_EQ(FILBLK.run_year, 2008);
    EXPECT_EQ(GRDHDR.IXE, 3);
    // TEMP, UGRD, TPCP, PMSL, PRES and DWPT. The ten levels are 850, 500, the surface, five of
    // potential vorticity, 2 m and B015.
    EXPECT_EQ(DIRSEL.NBRPRM, 6);
    EXPECT_EQ(DIRSEL.NBRLVL, 10);
    EXPECT_EQ(DIRSEL.NBRFHR, 2);

    // The grid list of the open file, against the directory's look-ups.
    const auto o = nimbo::testing::open_grid(program_folder().string() + "/mixed.grd");
    gempak::Inventory inv;
    nimbo::GempakStatus list_st;
    GR_LIST(o.access, inv, list_st);
    FieldStatus read;
    ASSERT_EQ(inv.ngrid(), 14);
    // Pointers count from 1 and the first belongs to the unused element 0, so the grids run from 2
    // to 14 and grid k is entry k - 1.
    for (int32_t k = 2; k <= inv.ngrid(); ++k) {
        const gempak::InventoryEntry& e = inv.entries[static_cast<std::size_t>(k - 1)];
        // The list writes the surface as 0000, but the directory is searched with SFC.
        C4 level = e.level == "0000" ? C4(" SFC") : e.level;
        int32_t pointer = 0;
        FileListStatus status = kListEmpty; // a failure until GETITG answers
        GETITG(e.hour, level, e.param, pointer, status);
        EXPECT_EQ(status, kNoFailure) << e.param.str() << level.str();
        EXPECT_EQ(pointer, k) << e.param.str() << level.str();
    }
    SlotRecord slot;
    ASSERT_TRUE(read_slot(FILBLK.current_file, slot));
    DirectoryTables t;
    ASSERT_TRUE(read_tables(slot, t));
    EXPECT_EQ(t.hours, (std::vector<int16_t>{12, 24}));
    // The table has room for each parameter, level and hour, 6 x 10 x 2 = 120 places here, and
    // just the thirteen existing grids hold a positive pointer.
    EXPECT_EQ(std::count_if(t.pointers.begin(), t.pointers.end(), [](int16_t p) { return p > 0; }),
              13);
    EXPECT_EQ(slot.IPJTYP, "LTLN");
    EXPECT_EQ(slot.IMAX, 3);

    // Fields arrive on the file's grid; GEMPAK's missing value as ours.
    std::vector<float> grid(9, 0.0f);
    C4 level(" 850");
    // GETIT1 hands over the stored TMPK value as it is; no change from kelvin to Celsius happens
    // at this depth.
    GETIT1(C8("TEMP"), grid, 3, 3, level, 12, read);
    EXPECT_EQ(read, kNoFailure);
    EXPECT_EQ(grid, std::vector<float>(9, 1.0f));
    GETIT1(C8("DWPT"), grid, 3, 3, level, 12, read);
    EXPECT_EQ(read, kNoFailure);
    EXPECT_EQ(grid, std::vector<float>(9, GMISS));

    // A level the file cannot hold ends as a grid that cannot be found.
    runlog::clear_captured();
    std::fill(grid.begin(), grid.end(), 5.0f);
    // (No GEMPAK level for the code; no grid at the level.)
    const std::pair<const char*, nimbo::GempakStatus> missing[] = {{"B060", nimbo::kFetchNoLevel},
                                                                   {" 700", nimbo::kDgGridNotRead}};
    // B060 fails before any grid is looked for, 700 in the search itself, so the two statuses
    // differ.
    for (const auto& [code, why] : missing) {
        nimbo::GempakStatus fetch_st;
        GETITGEMPK(C8("TEMP"), grid, 3, 3, C4(code), 12, fetch_st);
        EXPECT_EQ(fetch_st, why) << code;
    }
    // Compares whole log entries, and finds one for each of the two failed fetches because the log
    // was cleared before them.
    EXPECT_EQ(std::count(runlog::captured().begin(), runlog::captured().end(),
                         "-7 = grid cannot be found"),
              2);

    // Reopening the file reuses its slot; its new tables follow the old.
    const int16_t first_slot = FILBLK.current_file;
    // This file has nothing at 850 or for hour 12, so the TEMP fetch at the end can succeed only
    // if MIXED.GRD is current again.
    write_gempak({named_grid("080915/1200F006", 700, 1, "TMPK")}, "other.grd");
    ASSERT_LE(nimbo::testing::open_by_name("other.grd").status, 0);
    EXPECT_NE(FILBLK.current_file, first_slot);
    // With false, GRDOPN works from the current slot. The command line still names other.grd, so
    // the slot check below shows that the name came from the slot.
    FILBLK.current_file = first_slot;
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus status;
    GRDOPN(false, nx, ny, status);
    EXPECT_FALSE(nimbo::build_failed(status)) << status;
    EXPECT_EQ(slot_holding(C45("MIXED.GRD")), first_slot);
    SlotRecord again;
    ASSERT_TRUE(read_slot(first_slot, again));
    // The start has moved on, so the tables were written anew and not found in their old place.
    EXPECT_GT(again.ISTART, slot.ISTART);
    GETIT1(C8("TEMP"), grid, 3, 3, level, 12, read);
    EXPECT_EQ(read, kNoFailure);
}

TEST_F(GempakDirectoryTest, TwelveFilesInOneRun) {
    for (int k = 1; k <= 12; ++k) {
        const std::string name = "run" + std::to_string(k) + ".grd";
        // The file's number is its value, so a fetch that reached an earlier file would show at
        // once.
        write_gempak({named_grid("080915/1200F012", 850, 1, "TMPK", static_cast<float>(k))}, name);
        ASSERT_LE(nimbo::testing::open_by_name(name).status, 0) << name;
        std::vector<float> grid(9, 0.0f);
        C4 level(" 850");
        FieldStatus st = FieldStatus::from_number(-1);
        GETIT1(C8("TEMP"), grid, 3, 3, level, 12, st);
        ASSERT_EQ(st, kNoFailure) << name;
        EXPECT_EQ(grid[8], static_cast<float>(k)) << name;
    }
    EXPECT_EQ(slots_in_use(), 12);
}

TEST_F(GempakDirectoryTest, RefusedFilesLeaveTheOpenFileAsItWas) {
    write_gempak({named_grid("080915/1200F012", 850, 1, "TMPK")}, "good.grd");
    ASSERT_LE(nimbo::testing::open_by_name("good.grd").status, 0);
    const Kgds kgds = KGDBLK.KGDS;
    const GridNav nav = NAVBLK.file;
    // Where the next directory would be built. A refused file must not use up any of that space.
    const int32_t prm = DIRSEL.NBRPRM, next = DIRBUILD.next_free;

    const std::string f12 = "080915/1200F012";
    // 321 parameters at 1 level and 1 at 321: a presence table of 103,041.
    std::vector<gempakwriter::Grid> wide;
    // P0 to P320 share level 850 while TMPK takes levels 1000 to 1320. The table spans parameters
    // times levels, so a few hundred grids are enough to pass its limit.
    for (int k = 0; k < 321; ++k) {
        wide.push_back(named_grid(f12, 850, 1, "P" + std::to_string(k)));
        wide.push_back(named_grid(f12, 1000 + k, 1, "TMPK"));
    }
    write_gempak(wide, "wide.grd");
    write_gempak({named_grid(f12, 300, 2, "PRES")}, "theta.grd");
    // Calls the support function directly, because the local named_grid would enlarge the grid to
    // 3 x 3.
    write_grid_file({nimbo::testing::named_grid(f12, 850)}, "small.grd"); // 2 x 2
    gempakwriter::DmSpec odd = gempakwriter::grid_file({named_grid(f12, 850)}, 2, "XYZ");
    gempakwriter::write(program_folder() / "odd.grd", odd);

    struct Case {
        const char *file, *reason;
    };
    // Each file fails for a different reason, and the state saved from good.grd must survive all
    // four in turn.
    for (const Case& c : {Case{"wide.grd", "MAX DIRECTORY SIZE EXCEEDED >> 100000"},
                          Case{"theta.grd", "NO GRIDS ON LEVELS THE PROGRAM KNOWS"},
                          Case{"small.grd", "GRID NAVIGATION CANNOT BE USED"},
                          Case{"odd.grd", "GRID PROJECTION XYZ IS NOT SUPPORTED"}}) {
        SCOPED_TRACE(c.file);
        runlog::clear_captured();
        EXPECT_EQ(nimbo::testing::open_by_name(c.file).status, 999);
        EXPECT_EQ(OPNSTA.message.trimmed(), c.reason);
        std::string upper = c.file; // the opener's form of the name
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_TRUE(runlog::captured_contains(upper + " NOT OPENED - " + c.reason));
        // Still good.grd alone: the refused file keeps no slot.
        EXPECT_EQ(slots_in_use(), 1);
        EXPECT_EQ(DIRBUILD.next_free, next);
        EXPECT_EQ(KGDBLK.KGDS, kgds);
        EXPECT_EQ(NAVBLK.file.GMESHL, nav.GMESHL);
        EXPECT_EQ(DIRSEL.NBRPRM, prm);
    }
}

} // namespace

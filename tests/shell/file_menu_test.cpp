// The File menu's delete families and the Specs dialogs, on folders and
// working lists made for each case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "kit/dialogs.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "shell/data_file_menu.h"
#include "shell/records.h"
#include "shell/specs_dialogs.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

using testing::logged;

// Checks the delete families and the Specs dialogs by their traces: files left on disk, values in
// SPCBLK and captured log lines. A case builds its folders or working list under folder_, points a
// SETBLK setting at the folders it deletes from, scripts the user's answer, and then calls the
// menu routine. Scripts and the log outlive a test object, so scripts are cleared on both sides
// and the log wherever a count must cover only later calls.
class FileMenuTest : public testing::NimboTest {
  protected:
    void SetUp() override {
        clear_dialog_script();
        clear_message_box_script();
    }
    void TearDown() override {
        clear_dialog_script();
        clear_message_box_script();
    }
    std::size_t files_in(const std::string& folder) const {
        // Counts files directly in the folder, not below it. With the error code, a folder that
        // cannot be opened gives 0 instead of throwing, so 0 alone does not prove the folder still
        // exists.
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder_.path() / folder, ec))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    // Working list records of four characters.
    void write_list(const char* name, const std::vector<std::string>& codes) const {
        std::ofstream out(folder_.path() / name, std::ios::binary);
        for (const std::string& c : codes)
            out << C4(c).view();
    }
};

TEST_F(FileMenuTest, WafsFamilyEmptiesTheOctantsOnYesAndKeepsThemOnNo) {
    const std::string octants = "IJKLMNOP";
    for (char o : octants + "Q") {
        folder_.write(std::string("WAFSTREE/Octant") + o + "/A.GRB", "x");
        folder_.write(std::string("WAFSTREE/Octant") + o + "/B.GRB", "x");
    }
    fs::create_directories(folder_.path() / "WAFSTREE/OctantI/SUB");
    folder_.write("WAFSTREE/OctantI/SUB/C.GRB", "x");
    SETBLK.wafs_dir.assign("WAFSTREE\\");

    // Headless, the question answers No: nothing goes.
    delete_files_of_family(40031);
    // Eight octants with 2 files each give 16, so neither Octant Q nor the file in SUB is in the
    // number put to the user.
    EXPECT_EQ(logged("Delete Files: Delete 16 files in"), 1u);
    EXPECT_EQ(files_in("WAFSTREE/OctantI"), 2u);
    EXPECT_EQ(logged("WAFS GRIB Files Deleted"), 0u);

    script_message_box_answer(kAnswerFirst);
    delete_files_of_family(40031);
    for (char o : octants)
        EXPECT_EQ(files_in(std::string("WAFSTREE/Octant") + o), 0u) << o;
    EXPECT_EQ(files_in("WAFSTREE/OctantQ"), 2u);
    EXPECT_EQ(files_in("WAFSTREE/OctantI/SUB"), 1u); // not recursive
    for (char o : octants)
        EXPECT_EQ(logged(std::string("MENU: - Delete WAFS GRIB Files Octant") + o + " = "), 1u);
    EXPECT_EQ(logged("WAFS GRIB Files Deleted: All WAFS GRIB files delete"), 1u);
    EXPECT_EQ(logged("Error:"), 0u);
}

TEST_F(FileMenuTest, AFileThatStaysGivesItsBoxAndTheFamilyGoesOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser deletes in a read-only folder";
    folder_.write("OBSTREE/SURFACE/Buoy/R.TXT", "x");
    folder_.write("OBSTREE/UpperAir/R.TXT", "x");
    const fs::path locked = folder_.path() / "OBSTREE/SURFACE/Buoy";
    // Deleting a file needs write permission on its folder, not on the file, so this makes R.TXT
    // in Buoy impossible to delete.
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    SETBLK.obs_dir.assign("OBSTREE\\");
    script_message_box_answer(kAnswerFirst);
    delete_files_of_family(40036);
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(logged("Error: Failed to delete SURFACE\\Buoy files"), 1u);
    // UpperAir is emptied although Buoy failed, but one failure is enough to withhold the closing
    // box.
    EXPECT_EQ(files_in("OBSTREE/UpperAir"), 0u);
    EXPECT_EQ(logged("Observation Files Deleted"), 0u);
}

TEST_F(FileMenuTest, FamiliesRefuseTheProgramsOwnFolders) {
    folder_.write("GRIB/GRID.DAT", "grid table");
    folder_.write("USER/KEEP.DAT", "x");
    // The refusal must hold for a blank setting, the current folder and the root, and for GRIB in
    // lower case or without its closing backslash.
    for (const char* setting : {"", "   ", ".", "GRIB\\", "grib", "USER\\", "GRIB\\USER\\", "/"}) {
        SCOPED_TRACE(std::string("\"") + setting + "\"");
        runlog::clear_captured();
        SETBLK.grib_dir.assign(setting);
        script_message_box_answer(kAnswerFirst); // would confirm
        delete_files_of_family(40032);
        // A refusal asks nothing, so the scripted Yes may still be waiting. Dropping it keeps it
        // from answering a question in the next round or in the empty-folder part below.
        clear_message_box_script();
        EXPECT_EQ(logged("Error: Refused to delete files in the folder"), 1u);
        EXPECT_EQ(logged("Regular GRIB Files Deleted"), 0u);
    }
    EXPECT_TRUE(fs::exists(folder_.path() / "GRIB/GRID.DAT"));
    EXPECT_TRUE(fs::exists(folder_.path() / "USER/KEEP.DAT"));

    // An empty regular folder: no question, no failure, the closing box.
    fs::create_directories(folder_.path() / "GRIB/REGULAR");
    runlog::clear_captured();
    // A folder below GRIB can be accepted although GRIB itself is refused, so the refusal does not
    // cover the whole tree.
    SETBLK.grib_dir.assign("GRIB\\REGULAR\\");
    delete_files_of_family(40032);
    EXPECT_EQ(logged("MENU: - Delete Regular GRIB Files = "), 1u);
    EXPECT_EQ(logged("Delete Files:"), 0u);
    EXPECT_EQ(logged("Error:"), 0u);
    EXPECT_EQ(logged("Regular GRIB Files Deleted: All Regular GRIB files delete"), 1u);
}

TEST_F(FileMenuTest, ObservationFamiliesTakeTheirOwnFolders) {
    for (const char* f : {"SURFACE/Buoy", "SURFACE/Ship", "SURFACE/METAR", "SURFACE/Syn",
                          "UpperAir", "SURFACE/Front"})
        folder_.write(std::string("OBSTREE/") + f + "/R.TXT", "x");
    SETBLK.obs_dir.assign("OBSTREE");
    script_message_box_answer(kAnswerFirst);
    // 40040 takes the fronts alone and 40036 the five other folders. Running the fronts first lets
    // the surviving Buoy file show that they keep to their own.
    delete_files_of_family(40040);
    EXPECT_EQ(files_in("OBSTREE/SURFACE/Front"), 0u);
    EXPECT_EQ(files_in("OBSTREE/SURFACE/Buoy"), 1u);
    EXPECT_EQ(logged("Files Deleted"), 0u); // the fronts have no closing box
    script_message_box_answer(kAnswerFirst);
    delete_files_of_family(40036);
    for (const char* f :
         {"SURFACE/Buoy", "SURFACE/Ship", "SURFACE/METAR", "SURFACE/Syn", "UpperAir"})
        EXPECT_EQ(files_in(std::string("OBSTREE/") + f), 0u) << f;
    EXPECT_EQ(logged("Observation Files Deleted: All Observation files delete"), 1u);
}

TEST_F(FileMenuTest, LevelDialogTakesTypedCodesUpperCasedAndRightJustified) {
    write_list("CURRLEV.DSP", {" SFC", "1000", " 850", " 500"});
    SPCBLK.LVL = C4(" 850");
    SPCBLK.IFHR = 12;
    // Button 1027 accepts and 1028 cancels. Typed codes come back four wide, upper-cased and
    // padded on the left: "500" becomes " 500" and "sfc" becomes " SFC". The third code is taken
    // although the list has no level 10, so typing is not limited to the listed levels.
    script_dialog(
        106, {{{1018, std::string("500")}, {1019, std::string("sfc")}, {1021, std::string("  10")}},
              1027});
    MENUSPECSVERTICALENTRY();
    EXPECT_EQ(SPCBLK.LVL, C4(" 500"));
    EXPECT_EQ(SPCBLK.LVL1, C4(" SFC"));
    EXPECT_EQ(SPCBLK.LVL2, C4("  10"));
    EXPECT_EQ(logged("MSVE: TIME 1 = "), 4u);

    // Cancel changes nothing.
    script_dialog(106, {{{1018, std::string("700")}}, 1028});
    MENUSPECSVERTICALENTRY();
    EXPECT_EQ(SPCBLK.LVL, C4(" 500"));

    // The list shows the pressure levels by pressure, then each other kind
    // of level together by its number, whatever the file's table order.
    runlog::clear_captured();
    write_list("CURRLEV.DSP", {"  10", " 100", " 10M", " 150", "  2M", " 500", "1000", " 80M",
                               " MSL", " SFC", "B030", "B120", "B060", "H030"});
    script_dialog(106, {{}, 1028});
    MENUSPECSVERTICALENTRY();
    std::vector<std::string> listed;
    for (const std::string& line : runlog::captured())
        if (line.starts_with("MSVE: TIME 1 = ")) listed.push_back(line.substr(15));
    // Pressures rise from 10 to 1000, then come the B, H, M, MSL and SFC groups. B060 precedes
    // B120 and 2M precedes 10M, though the file has them the other way round.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"  10", " 100", " 150", " 500", "1000", "B030", "B060",
                                        "B120", "H030", "  2M", " 10M", " 80M", " MSL", " SFC"}));

    // A long list shows its first 1000 levels.
    runlog::clear_captured();
    // Equal codes are not merged: 1200 records would give 1200 entries, and the limit cuts them to
    // 1000. The dialog still opens, with no answer scripted.
    write_list("CURRLEV.DSP", std::vector<std::string>(1200, " 500"));
    MENUSPECSVERTICALENTRY();
    EXPECT_EQ(logged("MSVE: TIME 1 = "), 1000u);
    EXPECT_EQ(logged("DIALOG 106 Vertical Level"), 1u);
}

TEST_F(FileMenuTest, HourDialogSetsHourAndRange) {
    write_list("CURRTIM.DSP", {"   0", "  12", "  24"});
    // Here 1016 accepts and 1015 cancels, while in the level dialog the lower number accepts.
    script_dialog(105, {{{1008, 24}, {1010, 0}, {1012, 24}}, 1016});
    MENUSPECSFORECASTENTRY();
    EXPECT_EQ(SPCBLK.IFHR, 24);
    EXPECT_EQ(SPCBLK.HR1, 0);
    EXPECT_EQ(SPCBLK.HR2, 24);
    script_dialog(105, {{{1008, 6}}, 1015});
    MENUSPECSFORECASTENTRY();
    EXPECT_EQ(SPCBLK.IFHR, 24);
}

TEST_F(FileMenuTest, SpecsDialogsNeedAReadableList) {
    // No open file: no working list, no dialog.
    MENUSPECSFORECASTENTRY();
    MENUSPECSVERTICALENTRY();
    // The shortened number matches both 105 and 106, so one count covers the two dialogs.
    EXPECT_EQ(logged("DIALOG 10"), 0u);
    // A record cut short is counted but cannot be read: its line and a
    // box, no dialog, and the run goes on.
    folder_.write("CURRLEV.DSP", " 500 8");
    folder_.write("CURRTIM.DSP", "  12  ");
    MENUSPECSVERTICALENTRY();
    MENUSPECSFORECASTENTRY();
    // Each as its line and in its box.
    EXPECT_EQ(logged("****ERROR READING PARMETERS FROM LEVEL"), 2u);
    EXPECT_EQ(logged("****ERROR READING PARMETERS FROM TIME"), 2u);
    EXPECT_EQ(logged("Error: "), 2u);
    EXPECT_EQ(logged("DIALOG 10"), 0u);
}

} // namespace
} // namespace nimbo

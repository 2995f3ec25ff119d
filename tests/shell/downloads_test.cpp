// The download entries: the category and selection lists of GRIB\USER\,
// the name handed to the downloader, and how its end is reported, with a
// stand-in runner and once with a real program.
#include "shell/downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/dialogs.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

using testing::logged;

// Runs the download menu entries from scripted dialogs down to the program call. Each test writes
// list files under GRIB/USER, queues its picks and calls CREATEDLMENU1 with a menu number. The
// category line picked selects a numbered selection file, and the first word of the line picked
// there, with ".DAT" added, becomes GETGRIB's argument. The runner set in SetUp records the call
// in runs_, so a program is started only where a test removes that runner. The captured run log
// shows which dialogs appeared and how the run ended.
constexpr int32_t kCategory = 115, kCategoryList = 1084, kCategoryOk = 1086;
constexpr int32_t kSelection = 116, kSelectionList = 1085, kSelectionOk = 1088,
                  kSelectionCancel = 1089;

class DownloadsTest : public testing::NimboTest {
  protected:
    void SetUp() override {
        clear_dialog_script();
        clear_message_box_script();
        set_program_runner([this](const std::vector<std::string>& argv, const fs::path& folder) {
            runs_.push_back(argv);
            folder_seen_ = folder;
            // Read when the runner is called, so a test can change answer_ between runs without
            // setting a new runner.
            return answer_;
        });
    }
    void TearDown() override { clear_dialog_script(); }

    // Lines count from 1. Answers for the same dialog are used in the order queued, so repeated
    // showings need one pick each.
    static void pick(int32_t dialog, int32_t list, int32_t line, int32_t button) {
        script_dialog(dialog, {{{list, line}}, button});
    }

    std::vector<std::vector<std::string>> runs_;
    fs::path folder_seen_;
    int32_t answer_ = 0;
};

TEST_F(DownloadsTest, ChosenSelectionRunsTheDownloaderWithItsFileName) {
    folder_.write("GRIB/USER/WAFSGDL.LST", "First\nSecond\nThird\n");
    folder_.write("GRIB/USER/WAFSGDL.003", "ABC description of ABC\n");
    pick(kCategory, kCategoryList, 3, kCategoryOk);
    pick(kSelection, kSelectionList, 1, kSelectionOk);
    CREATEDLMENU1(40017);
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0], (std::vector<std::string>{"GETGRIB", "ABC.DAT"}));
    // Both paths are made canonical so that two spellings of the same folder compare equal.
    EXPECT_EQ(fs::weakly_canonical(folder_seen_), fs::weakly_canonical(program_folder()));
    EXPECT_EQ(logged("GETGRIB ABC.DAT ENDED"), 1u);

    // Line 100 of a category list names the list with the extension 100; a
    // long first word keeps its ".DAT".
    std::ostringstream categories;
    for (int k = 1; k <= 100; ++k)
        categories << "Category " << k << '\n';
    folder_.write("GRIB/USER/MOSGDL.LST", categories.str());
    // Thirty letters and ".DAT" make 34 characters, which must reach the runner uncut.
    const std::string word(30, 'W');
    folder_.write("GRIB/USER/MOSGDL.100", word + " thirty\n");
    pick(kCategory, kCategoryList, 100, kCategoryOk);
    pick(kSelection, kSelectionList, 1, kSelectionOk);
    CREATEDLMENU1(40021);
    ASSERT_EQ(runs_.size(), 2u);
    EXPECT_EQ(runs_[1], (std::vector<std::string>{"GETGRIB", word + ".DAT"}));
}

TEST_F(DownloadsTest, BlankLinesShowTheListAgainAndCancelEndsBothLevels) {
    folder_.write("GRIB/USER/FRNTDL.LST", "Fronts\n    \nMore\n");
    folder_.write("GRIB/USER/FRNTDL.001", "    \nFRONTS bulletin\n");
    // A blank category line, then line 1; in the selection a blank line,
    // then line 2.
    pick(138, 1575, 2, 1576);
    pick(138, 1575, 1, 1576);
    pick(139, 1578, 1, 1579);
    pick(139, 1578, 2, 1579);
    CREATEDLMENU1(40039);
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0][1], "FRONTS.DAT");
    // Each dialog is logged twice, once for the blank line and once for the line that counts, yet
    // the four picks lead to a single run.
    EXPECT_EQ(logged("DIALOG 138 Frontal Position Download Catagory"), 2u);
    EXPECT_EQ(logged("DIALOG 139 Frontal Position Download Selection"), 2u);

    // Cancel in the selection: the category list is not shown again.
    runlog::clear_captured();
    pick(138, 1575, 1, 1576);
    script_dialog(139, {{}, 1580});
    pick(138, 1575, 1, 1576); // would be taken by a second showing
    CREATEDLMENU1(40039);
    // The one entry is still the run from the first part; the cancelled round added none.
    EXPECT_EQ(runs_.size(), 1u);
    EXPECT_EQ(logged("DIALOG 138 Frontal Position Download Catagory"), 1u);
    // The second pick for dialog 138 is still queued here and must not answer a later dialog.
    clear_dialog_script();

    // A missing category list does nothing; a missing selection list shows
    // an empty list.
    runlog::clear_captured();
    CREATEDLMENU1(40043);
    EXPECT_EQ(logged("DIALOG"), 0u);
    folder_.write("GRIB/USER/OBSDL.LST", "Surface\n");
    pick(122, 1113, 1, 1114);
    // Dialog 123 has no scripted answer; the call must still return without starting a run.
    CREATEDLMENU1(40041);
    EXPECT_EQ(logged("DIALOG 123 Observation Download Selection"), 1u);
    EXPECT_TRUE(runs_.size() == 1u);
}

TEST_F(DownloadsTest, UnsafeNamesAreRefusedAndOutcomesReported) {
    folder_.write("GRIB/USER/REGGDL.LST", "Regular\n");
    const struct {
        const char* line;
        int32_t answer;
        const char* box; // empty: the run succeeded
    } cases[] = {
        {"A;B rest", 0, "INVALID DOWNLOAD FILE NAME: A;B"},
        {"../X rest", 0, "INVALID DOWNLOAD FILE NAME: ../X"},
        {"-x rest", 0, "INVALID DOWNLOAD FILE NAME: -x"},
        {"GOOD rest", -1, "DOWNLOADER GETGRIB NOT FOUND"},
        {"GOOD rest", 3, "GETGRIB ENDED WITH STATUS 3"},
        {"GOOD rest", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        runs_.clear();
        runlog::clear_captured();
        // A negative answer is reported as a program not found, a positive one as its exit status:
        // -1 and 3 give the two messages in the table.
        answer_ = c.answer;
        folder_.write("GRIB/USER/REGGDL.001", std::string(c.line) + "\n");
        pick(kCategory, kCategoryList, 1, kCategoryOk);
        pick(kSelection, kSelectionList, 1, kSelectionOk);
        CREATEDLMENU1(40022);
        // A refused name never reaches the runner, so no run is recorded; a failed run still
        // counts as one.
        const bool refused = std::string(c.box).starts_with("INVALID");
        EXPECT_EQ(runs_.size(), refused ? 0u : 1u);
        // For the successful case the text searched for is the bare "Download Error: ", so a count
        // of 0 rules out every such message.
        EXPECT_EQ(logged(std::string("Download Error: ") + c.box), *c.box ? 1u : 0u);
    }
    // Sixty characters is the longest name accepted.
    EXPECT_FALSE(download_name_ok(std::string(61, 'A')));
    EXPECT_TRUE(download_name_ok(std::string(60, 'A')));
    EXPECT_TRUE(download_name_ok("gfs_0p25.f012"));
}

TEST_F(DownloadsTest, RealDownloaderGetsExactlyItsArgument) {
    // An empty runner makes the entry start the real program, here the script written below.
    set_program_runner({});
    // The script ends each argument with a bar, so one argument gives "ABC.DAT|" while a split or
    // extra one would add another bar.
    const fs::path script = folder_.write("GETGRIB", "#!/bin/sh\nprintf '%s|' \"$@\" > ARGS.TXT\n");
    // A newly written file is not executable, and the script could not be started without this.
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);
    folder_.write("GRIB/USER/WAFSGDL.LST", "One\n");
    folder_.write("GRIB/USER/WAFSGDL.001", "ABC description\n");
    pick(kCategory, kCategoryList, 1, kCategoryOk);
    pick(kSelection, kSelectionList, 1, kSelectionOk);
    CREATEDLMENU1(40017);
    // The script writes to a relative path, so finding the file here also shows which folder it
    // was run in.
    std::ifstream in(folder_.path() / "ARGS.TXT");
    std::string args;
    std::getline(in, args);
    EXPECT_EQ(args, "ABC.DAT|");
}

} // namespace
} // namespace nimbo

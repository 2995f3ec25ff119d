// The File menu and toolbar entries that work on data files, run by the
// event loop with the real command processor on the sample: open, delete,
// list and change file, and stepping the hour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "gridfile/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/main_window.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"
#include "shell/records.h"
#include "shell/window_setup.h"
#include "support/program_run.h"
#include "support/sample_window.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

using testing::logged;

class FileEntriesTest : public testing::SampleWindowTest {
  protected:
    bool press(int32_t id) {
        post_event(kEventMenu, {0, id});
        return loop_.pass();
    }
    // Opens a file of DATA\ through File > Open.
    void open(const std::string& name) {
        script_file_dialog(name);
        ASSERT_TRUE(press(40006));
    }
    fs::path data(const std::string& name) const { return folder_.path() / "DATA" / name; }

    EventLoop loop_;
};

TEST_F(FileEntriesTest, OpenTakesOnlyAFileOfTheDataDirectory) {
    // Cancel is no error: the log says so, no box does.
    script_file_dialog("");
    ASSERT_TRUE(press(40006));
    EXPECT_EQ(logged("IERROR6 MSG = " + WSelectFileErrorText(kFileDialogCancelled)), 1u);
    EXPECT_EQ(logged("File Open Error"), 0u);
    fs::copy_file(data("SAMPLE.PGD"), folder_.path() / "ELSEWHERE.PGD");
    open("../ELSEWHERE.PGD");
    EXPECT_EQ(logged("MENU - File Open Error: THE FILE IS NOT IN THE DATA DIRECTORY"), 1u);
    EXPECT_EQ(FILBLK.open_count, 0);

    const auto mode = [] {
        return std::vector<int32_t>{
            WMenuGetState(40108, kItemEnabled), WMenuGetState(40109, kItemEnabled),
            WMenuGetState(40110, kItemEnabled), WMenuGetState(40108, kItemChecked)};
    };
    const auto before = mode();
    open("SAMPLE.PGD");
    EXPECT_EQ(logged("MENU - Open data file"), 3u);
    EXPECT_EQ(logged("OPEN A DATA FILE"), 1u);
    EXPECT_EQ(FILBLK.open_count, 1);
    EXPECT_TRUE(WRKNAM.data_open);
    EXPECT_EQ(loop_.status(), kNoFailure);
    EXPECT_EQ(WMenuGetState(40102, kItemEnabled), 1);
    EXPECT_EQ(WMenuGetState(40121, kItemEnabled), 1);
    EXPECT_EQ(mode(), before);
    EXPECT_FALSE(DIRBLK.open_request);

    // The toolbar's open button on a cancelled chooser.
    script_file_dialog("");
    ASSERT_TRUE(press(40101));
    EXPECT_EQ(logged("IERROR6 MSG = " + WSelectFileErrorText(kFileDialogCancelled)), 2u);
    EXPECT_EQ(logged("BUTTON - File Open Error"), 0u);
}

TEST_F(FileEntriesTest, HourButtonAndListingOnTheOpenFile) {
    open("SAMPLE.PGD");
    ASSERT_EQ(FILBLK.open_count, 1);
    const int16_t hour = SPCBLK.IFHR;
    const std::string line = status_bar_text(1);
    ASSERT_TRUE(press(40121));
    EXPECT_EQ(logged("BUTTON - INCRIMENT F/H"), 1u);
    EXPECT_NE(SPCBLK.IFHR, hour);
    EXPECT_NE(status_bar_text(1), line);

    ASSERT_TRUE(press(40103));
    FieldState contents;
    ASSERT_TRUE(field_state(102, 1122, contents));
    EXPECT_NE(contents.text.find("SAMPLE.PGD"), std::string::npos) << contents.text;
    EXPECT_EQ(shown_dialogs().back(), 102);
    post_event(kEventButton, {102, 1003});
    ASSERT_TRUE(loop_.pass());
    EXPECT_FALSE(field_state(102, 1122, contents));
}

TEST_F(FileEntriesTest, ChangeFileDialogMakesTheChosenFileCurrent) {
    fs::copy_file(data("SAMPLE.PGD"), data("SECOND.PGD"));
    open("SAMPLE.PGD");
    open("SECOND.PGD");
    ASSERT_EQ(FILBLK.open_count, 2);
    ASSERT_EQ(FILBLK.current_file, 2);

    script_dialog(104, {{{1004, 1}}, 1006});
    ASSERT_TRUE(press(40007));
    EXPECT_EQ(FILBLK.current_file, 1);
    EXPECT_EQ(FILBLK.slot_name, C45("SAMPLE.PGD"));

    // The current file chosen, or the dialog cancelled: nothing renewed.
    const fs::path listing = folder_.path() / "TEMP.DAT";
    fs::remove(listing);
    script_dialog(104, {{{1004, 1}}, 1006});
    ASSERT_TRUE(press(40102));
    script_dialog(104, {{{1004, 2}}, 1005});
    ASSERT_TRUE(press(40007));
    EXPECT_EQ(FILBLK.current_file, 1);
    EXPECT_FALSE(fs::exists(listing));

    // The working directory cannot be read: no dialog, one line.
    runlog::clear_captured();
    fs::remove(resolve("GRIDRCTY.DAT"));
    ASSERT_TRUE(press(40007));
    EXPECT_EQ(logged("DIALOG 104"), 0u);
    EXPECT_EQ(logged("GRIDRCTY.DAT CANNOT BE READ"), 1u);
}

// After the sample, a damaged file and a text file from File > Open and a
// missing one typed: each is refused with its reason, the damaged one is
// offered for deletion with No as the default and stays on disk, the text
// file (not the program's) is offered nothing, and the sample stays the
// file in use, named by the status bar, and draws.
TEST_F(FileEntriesTest, ARefusedFileLeavesTheEarlierFileInUse) {
    open("SAMPLE.PGD");
    ASSERT_EQ(FILBLK.open_count, 1);
    const std::string line = status_bar_text(1);
    std::string damaged = nimbo::testing::read_text(data("SAMPLE.PGD"));
    damaged[32 + 4 * 98] = 9; // word 99: no version of a data file
    folder_.write("DATA/BROKEN.PGD", damaged);
    runlog::clear_captured();
    open("BROKEN.PGD");
    EXPECT_EQ(logged("THE DATA FILE BROKEN.PGD CANNOT BE READ: ITS VERSION (WORD 99, BYTES "
                     "424-427) IS 9"),
              1u);
    EXPECT_EQ(logged("File Read Error: ERROR READING FORECAST FILE - WOULD YOU LIKE TO DELETE?"),
              1u);
    EXPECT_TRUE(fs::exists(data("BROKEN.PGD")));
    EXPECT_EQ(logged("ERROR READING FORECAST FILE  BROKEN.PGD"), 1u);

    folder_.write("DATA/NOTES.TXT", "Forecast notes for the morning shift\r\n");
    runlog::clear_captured();
    open("NOTES.TXT");
    EXPECT_EQ(logged("Not a Data File: NOTES.TXT: NOT A PROCESSED DATA FILE - IT HOLDS TEXT"), 1u);
    EXPECT_EQ(logged("WOULD YOU LIKE TO DELETE"), 0u);
    EXPECT_TRUE(fs::exists(data("NOTES.TXT")));

    const auto typed = [this](const char* text) {
        put_field_text(kPaneDialog, kPaneField, text);
        post_event(kEventButton, {kPaneDialog, kPaneGo});
        EXPECT_TRUE(loop_.pass());
    };
    typed("open nosuch.pgd");
    // The row, the log, and the line's reason (as an unattended run gives
    // it) in the first row.
    EXPECT_EQ(logged("NOSUCH.PGD: NO SUCH DATA FILE IN DATA"), 3u);
    EXPECT_EQ(logged("UNABLE TO FIND"), 0u);
    EXPECT_EQ(logged("WOULD YOU LIKE TO DELETE"), 0u);

    EXPECT_EQ(FILBLK.open_count, 1);
    EXPECT_EQ(FILBLK.slot_name, C45("SAMPLE.PGD"));
    EXPECT_EQ(status_bar_text(1), line);
    runlog::clear_captured();
    typed("temp");
    EXPECT_EQ(loop_.status(), kNoFailure);
}

TEST_F(FileEntriesTest, DeleteRemovesTheChosenFile) {
    fs::copy_file(data("SAMPLE.PGD"), data("GONE.PGD"));
    WMenuSetState(40011, kItemChecked, 0);
    script_file_dialog("GONE.PGD");
    ASSERT_TRUE(press(40042));
    EXPECT_EQ(logged("DELETE A DATA FILE"), 1u);
    EXPECT_FALSE(fs::exists(data("GONE.PGD")));
    EXPECT_TRUE(fs::exists(data("SAMPLE.PGD")));
    EXPECT_EQ(WMenuGetState(40011, kItemChecked), 1);
    script_file_dialog("");
    ASSERT_TRUE(press(40042));
    EXPECT_EQ(logged("File Delete Error"), 0u);
    EXPECT_TRUE(fs::exists(data("SAMPLE.PGD")));
}

// Through a linked program folder the chooser's folder and the data
// directory are one: a file of DATA\ opens and is deleted, one beside it
// is refused by both entries.
TEST_F(FileEntriesTest, ALinkedProgramFolderKeepsTheDataDirectoryItsOwn) {
    const fs::path link = folder_.path().string() + "-link";
    fs::create_directory_symlink(folder_.path(), link);
    set_program_folder(link, false);
    fs::copy_file(data("SAMPLE.PGD"), folder_.path() / "ELSEWHERE.PGD");
    fs::copy_file(data("SAMPLE.PGD"), data("GONE.PGD"));
    open("../ELSEWHERE.PGD");
    script_file_dialog("../ELSEWHERE.PGD");
    ASSERT_TRUE(press(40042));
    EXPECT_EQ(logged("MENU - File Open Error: THE FILE IS NOT IN THE DATA DIRECTORY"), 1u);
    EXPECT_EQ(logged("MENU - File Delete Error: THE FILE IS NOT IN THE DATA DIRECTORY"), 1u);
    EXPECT_TRUE(fs::exists(folder_.path() / "ELSEWHERE.PGD"));
    EXPECT_EQ(FILBLK.open_count, 0);
    open("SAMPLE.PGD");
    EXPECT_EQ(FILBLK.open_count, 1);
    script_file_dialog("GONE.PGD");
    ASSERT_TRUE(press(40042));
    EXPECT_FALSE(fs::exists(data("GONE.PGD")));
    set_program_folder(folder_.path(), false);
    fs::remove(link);
}

} // namespace
} // namespace nimbo

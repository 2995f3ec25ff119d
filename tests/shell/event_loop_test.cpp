// The event loop of an interactive run, headless and in-process: scripted
// events, a processor that only records the lines it gets, and the window
// set of a started run.
#include "gridfile/statuses.h"
#include "kit/menu_ids.h"
#include "shell/event_loop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "command/history.h"
#include "core/console/run_outcome.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "gridfile/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/file_steps.h"
#include "kit/image.h"
#include "kit/main_window.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/line_messages.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "shell/window_setup.h"
#include "sounding/records.h"
#include "support/fixtures.h"
#include "support/sample_window.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

using testing::logged;

constexpr const char* kReminder = " PLEASE OPEN GRID DATA FILE BEFORE ISSUING COMMANDS";

class EventLoopTest : public testing::SampleWindowTest {
  protected:
    // The next pass with `text` typed and GO pressed.
    bool type(const std::string& text) {
        put_field_text(kPaneDialog, kPaneField, text);
        post_event(kEventButton, {kPaneDialog, kPaneGo});
        return loop_.pass();
    }
    bool press(int32_t id) {
        post_event(kEventMenu, {0, id});
        return loop_.pass();
    }
    static std::map<int32_t, std::pair<int32_t, int32_t>> states() {
        std::map<int32_t, std::pair<int32_t, int32_t>> s;
        for (int32_t id = 40006; id <= 40148; ++id)
            s[id] = {WMenuGetState(id, kItemEnabled), WMenuGetState(id, kItemChecked)};
        return s;
    }
    bool exists(const char* name) const {
        return image_file_exists((folder_.path() / name).string());
    }

    // A loop whose processor records the lines and answers `answer_`.
    EventLoop recording_loop() {
        return EventLoop([this](C555& line) {
            ran_.push_back(line.trimmed());
            return answer_;
        });
    }

    std::vector<std::string> ran_;
    LineStatus answer_; // the status the recording processor gives
    EventLoop loop_ = recording_loop();
};

TEST_F(EventLoopTest, QuitWordsEndTheRunAndOtherLinesRun) {
    const struct {
        const char* typed;
        bool ends;
    } cases[] = {{"q", true},         {"   x", true}, {"Exit", true},   {"s", true},
                 {"QUIT NOW", false}, {"  q", false}, {"QUITE", false}, {"temp", false}};
    for (const auto& c : cases) {
        ran_.clear();
        loop_ = recording_loop();
        EXPECT_EQ(type(c.typed), !c.ends) << c.typed;
        EXPECT_EQ(ran_.empty(), c.ends) << c.typed;
    }
    EXPECT_EQ(ran_, std::vector<std::string>{"TEMP"});
    EXPECT_EQ(logged("NIMBOSCAN ENDING - GOODBYE"), 0u);
    // An empty queue is a close request: the loop ends.
    EventLoop quiet{[](C555&) { return kNoFailure; }};
    quiet.run();
    shut_down();
    EXPECT_EQ(logged("NIMBOSCAN ENDING - GOODBYE"), 1u);
}

TEST_F(EventLoopTest, MenuIdsGoToTheirDispatchAndFileExitEndsTheRun) {
    // A Products entry runs the macro chosen from its list.
    folder_.write("MACROS/Cmdmenu.001", "UPAIR   upper air\n");
    script_dialog(kCommandWindow, {{{kCommandList, 1}}, kCommandOk});
    EXPECT_TRUE(press(50100));
    EXPECT_EQ(ran_, std::vector<std::string>{" UPAIR."});
    EXPECT_TRUE(press(40016)); // a submenu: no row
    EXPECT_TRUE(press(30001)); // outside the dispatched range
    EXPECT_EQ(ran_.size(), 1u);
    EXPECT_FALSE(press(40014));
    EXPECT_EQ(logged("MENU - Exit"), 1u);
}

TEST_F(EventLoopTest, OverlayButtonAppendsAmpersandOnce) {
    EXPECT_TRUE(press(40105));
    EXPECT_TRUE(OVLFLG);
    EXPECT_TRUE(type("temp"));
    EXPECT_TRUE(type("hght"));
    EXPECT_EQ(ran_, (std::vector<std::string>{"TEMP&", "HGHT"}));
    EXPECT_FALSE(OVLFLG);
    EXPECT_EQ(PREVIOUS_LINE.trimmed(), " HGHT");
}

TEST_F(EventLoopTest, FailedLinesShowTheirBoxAndTouchOnlyOverlayAndErase) {
    WRKNAM.data_open = true; // a file open before: the overlay and erase buttons serve it
    for (LineStatus status : {kLineFileNameExit, kLineNoLatLon, kGroupDrewNothing}) {
        const auto before = states();
        answer_ = status;
        ASSERT_TRUE(type("OPEN"));
        auto after = states();
        EXPECT_EQ(after[40105].first, 1);
        EXPECT_EQ(after[40123].first, 1);
        after[40105] = before.at(40105);
        after[40123] = before.at(40123);
        EXPECT_EQ(after, before) << status;
    }
    EXPECT_EQ(logged("Error: ERROR OPENING GRID DATA FILE"), 1u);
    EXPECT_EQ(logged("Error: USER ATTEMPTED TO OPEN A FILE THAT WAS MISSING INTERNAL LAT/LON "
                     "VALUES"),
              1u);
}

// Without a data file open, a line that fails (a refused first open) or
// runs (refused for the file missing, no status of its own) leaves the
// data buttons greyed as at start-up: the hour, level and file steps, the
// overlay, redisplay, erase and print buttons, the map's zoom and pan and
// the display modes.
TEST_F(EventLoopTest, WithoutADataFileTheDataButtonsStayGreyed) {
    ASSERT_FALSE(WRKNAM.data_open);
    const auto before = states();
    for (LineStatus status : {kLineFileNameExit, LineStatus(kNoFailure)}) {
        answer_ = status;
        ASSERT_TRUE(type("TEMP"));
        for (int32_t id : {40102, 40103, 40104, 40105, 40106, 40107, 40108, 40111, 40112, 40113,
                           40121, 40122, 40123, 40137, 40138, 40139, 40140, 40141, 40142})
            EXPECT_EQ(WMenuGetState(id, kItemEnabled), before.at(id).first) << id;
    }
}

TEST_F(EventLoopTest, SuccessEnablesTheButtonsAndWritesThePrompt) {
    WRKNAM.data_open = true; // the lines run on a data file
    const struct {
        int32_t obs;
        bool fronts;
        int32_t station, front;
    } cases[] = {{0, true, 0, 0}, {1, false, 1, 0}, {1, true, 1, 1}};
    for (const auto& c : cases) {
        OBSFLG = c.obs;
        FRNMATCH.matched = c.fronts;
        runlog::clear_captured();
        ASSERT_TRUE(type("TEMP"));
        for (int32_t id : {40102, 40103, 40104, 40106, 40121, 40107, 40122, 40113, 40111, 40112,
                           40137, 40138, 40139, 40140, 40141, 40142, 40108, 40105, 40123})
            EXPECT_EQ(WMenuGetState(id, kItemEnabled), 1) << id;
        EXPECT_EQ(WMenuGetState(40108, kItemChecked), 1);
        EXPECT_EQ(WMenuGetState(40011, kItemChecked), 1);
        EXPECT_EQ(WMenuGetState(40109, kItemEnabled), 0);
        EXPECT_EQ(WMenuGetState(40143, kItemEnabled), c.station) << c.obs << c.fronts;
        EXPECT_EQ(WMenuGetState(40124, kItemEnabled), c.front) << c.obs << c.fronts;
        EXPECT_EQ(logged("INPUT 4 CHARACTER COMMANDS AND DELIMITERS OR EXIT"), 1u);
    }
    // In a cross section the cross-section button is the checked one.
    MODBLK.plan = false;
    MODBLK.xsect = true;
    ASSERT_TRUE(type("CROS"));
    EXPECT_EQ(WMenuGetState(40109, kItemChecked), 1);
    EXPECT_EQ(WMenuGetState(40108, kItemChecked), 0);
}

TEST_F(EventLoopTest, HistoryButtonsRecallLines) {
    std::ofstream(resolve("CMDS.LST"))
        << (std::string("HGHT      &TEMP") + std::string(534, ' ')) << '\n'
        << (std::string("WIND") + std::string(545, ' ')) << '\n';
    post_event(kEventButton, {kPaneDialog, kPaneNewer});
    ASSERT_TRUE(loop_.pass());
    EXPECT_EQ(loop_.history_index(), 1);
    EXPECT_NE(field_text(kPaneDialog, kPaneField).find("HGHT"), std::string::npos);
    for (int k = 0; k < 3; ++k)
        post_event(kEventButton, {kPaneDialog, kPaneOlder});
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(loop_.pass());
    EXPECT_EQ(loop_.history_index(), 4);
    // Past the file's end the last record stays in the field.
    EXPECT_EQ(field_text(kPaneDialog, kPaneField).substr(0, 4), "WIND");
    // A line run puts the index back to 0.
    ASSERT_TRUE(type("WIND"));
    EXPECT_EQ(loop_.history_index(), 0);
}

// What a line told an unattended run is shown in a row of the window: a
// failed line's reasons (and the level stays the one drawn before it), any
// line's notices; each line tells only its own.
TEST_F(EventLoopTest, ALineSaysInARowWhatItWouldSayUnattended) {
    const std::string reason = "TEMP NOT FOUND AT LEVEL 80M HOUR 12 - THE DATA FILE HOLDS TEMP AT "
                               "2M AND 1000";
    const std::string notice = "THE DATA FILE H24.PGD HAS NO HOUR 12 - HOUR 24 USED";
    loop_ = EventLoop([&](C555& line) -> LineStatus {
        if (line.trimmed() == "TEMP 80M") {
            SPCBLK.LVL = " 80M";
            outcome::reason(" ---- " + reason + " ----");
            return kGroupDrewNothing;
        }
        outcome::notice(notice);
        return kNoFailure;
    });
    SPCBLK.LVL = " 850";
    ASSERT_TRUE(type("TEMP 80M"));
    EXPECT_EQ(SPCBLK.LVL, C4(" 850"));
    EXPECT_EQ(logged(" " + reason), 1u);
    ASSERT_TRUE(type("OPEN H24.PGD"));
    EXPECT_EQ(logged(" " + notice), 1u);
    EXPECT_EQ(logged(" " + reason), 1u);
    EXPECT_EQ(line_messages(true), " " + notice);
}

// A file a line cannot write fails the line in the window as it does
// unattended: the file and the reason are shown in a row, and the grids
// the line dumped are taken back; the next line writes them.
TEST_F(EventLoopTest, AFileALineCannotWriteIsSaidInARow) {
    loop_ = EventLoop();
    ASSERT_TRUE(type("OPEN SAMPLE.PGD"));
    const fs::path dump = folder_.path() / "GRIDS.OUT";
    set_file_step_hook([&](FileStep step, const fs::path& file) {
        return step == FileStep::Write && file == dump ? ENOSPC : 0;
    });
    ASSERT_TRUE(type("DUMP TEMP 500"));
    set_file_step_hook({});
    const std::string said = "cannot write " + dump.string() + ": " + std::strerror(ENOSPC);
    EXPECT_NE(line_messages(true).find(said), std::string::npos) << line_messages(true);
    EXPECT_FALSE(fs::exists(dump));
    ASSERT_TRUE(type("DUMP TEMP 500"));
    EXPECT_EQ(line_messages(true).find("cannot write"), std::string::npos);
    EXPECT_GT(fs::file_size(dump), 1000u);
}

// An X typed after a listing shown in the text rows answers the listing
// (whose prompt taught "[X] to STOP"): the run goes on. Another X, or one
// after another line, ends it.
TEST_F(EventLoopTest, AnXAfterAListingDoesNotEndTheRun) {
    loop_ = EventLoop();
    ASSERT_TRUE(type("OPEN SAMPLE.PGD"));
    ASSERT_TRUE(logged("LISTING FOR FHR="));
    EXPECT_TRUE(type("X"));
    EXPECT_EQ(logged(" THE LISTING HAS ENDED - QUIT ENDS THE RUN"), 1u);
    EXPECT_FALSE(type("X"));
    loop_ = EventLoop();
    ASSERT_TRUE(type("LIST"));
    ASSERT_TRUE(type("HGHT 500"));
    EXPECT_FALSE(type("X"));
}

// The parcel words of a line ("MUSI", "VTMP") do not reach the next one.
TEST_F(EventLoopTest, EveryPassStartsWithTheSurfaceParcel) {
    std::vector<std::pair<int32_t, bool>> seen;
    loop_ = EventLoop([&seen](C555&) {
        seen.emplace_back(PCLBLK.parcel, PCLBLK.virtual_temp);
        PCLBLK.parcel = 0;
        PCLBLK.virtual_temp = true;
        return kNoFailure;
    });
    ASSERT_TRUE(type("CAPE MUSI VTMP"));
    ASSERT_TRUE(type("CAPE"));
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, bool>>{{1, false}, {1, false}}));
}

// After the box of a file choice that failed the next pass keeps the line
// state; the pass after it resets it again.
TEST_F(EventLoopTest, AFailedFileChoiceKeepsTheLineStateForOnePass) {
    ASSERT_TRUE(press(40006)); // nothing chosen
    EXPECT_TRUE(logged("IERROR6 MSG = The file dialog was cancelled"));
    PCLBLK.parcel = 3;
    WINBLK.contour_switch = 1;
    loop_.begin_pass();
    EXPECT_EQ(PCLBLK.parcel, 3);
    EXPECT_EQ(WINBLK.contour_switch, 1);
    loop_.begin_pass();
    EXPECT_EQ(PCLBLK.parcel, 1);
    EXPECT_EQ(WINBLK.contour_switch, 0);
}

TEST_F(EventLoopTest, ReminderWhileNoFileIsOpen) {
    post_event(kEventMenu, {0, 40016});
    post_event(kEventMenu, {0, 40016});
    ASSERT_TRUE(loop_.pass());
    ASSERT_TRUE(loop_.pass());
    EXPECT_EQ(logged(kReminder), 2u);
    WRKNAM.data_open = true;
    post_event(kEventMenu, {0, 40016});
    ASSERT_TRUE(loop_.pass());
    EXPECT_EQ(logged(kReminder), 2u);
    WRKNAM.data_open = false;
}

TEST_F(EventLoopTest, FourPanelsAndBackToOne) {
    const std::size_t products = inserted_entries(menu_id::kProductsBase).size();
    discard_image_file("DA.BMP");
    ASSERT_TRUE(type("4pnl"));
    EXPECT_EQ(PNLBLK.panels, 4);
    EXPECT_EQ(main_window_state().panels, 4);
    for (const char* name : {"DA1.BMP", "DA2.BMP", "DA3.BMP", "DA4.BMP"})
        EXPECT_TRUE(exists(name)) << name;
    EXPECT_FALSE(exists("DA.BMP"));
    EXPECT_EQ(WMenuGetState(40144, kItemChecked), 1);
    EXPECT_EQ(WMenuGetState(40148, kItemEnabled), 1);
    // Panel 1 over panel 3 on the left, panel 2 over panel 4 on the right.
    EXPECT_EQ(window_image(kMainWindow).size(), QSize(1300, 800));
    EXPECT_EQ(window_image(4).size(), QSize(650, 400));

    // The second 4PNL only logs.
    {
        Recorder rec;
        ASSERT_TRUE(type("4PNL"));
        EXPECT_EQ(rec.count("show_panels"), 0u);
        EXPECT_EQ(rec.count("keep_area_image"), 0u);
    }
    EXPECT_EQ(logged("NIMBOSCAN: SELECT 4PNL"), 2u);
    EXPECT_TRUE(ran_.empty());

    // The toolbar switch goes back to one panel at the start-up size, with
    // the Products menu built once.
    ASSERT_TRUE(press(40144));
    EXPECT_EQ(logged("BUTTON - 1/4 PANNEL ENABLE"), 1u);
    EXPECT_EQ(PNLBLK.panels, 1);
    EXPECT_FALSE(window_exists(4));
    EXPECT_EQ(window_image(kMainWindow).size(), QSize(1300, 800));
    EXPECT_TRUE(exists("DA.BMP"));
    EXPECT_EQ(inserted_entries(menu_id::kProductsBase).size(), products);
    EXPECT_EQ(WMenuGetState(40144, kItemChecked), 0);
    EXPECT_EQ(WMenuGetState(40146, kItemEnabled), 0);
    EXPECT_EQ(WMenuGetState(40108, kItemChecked), 1);
    ASSERT_TRUE(type("1PNL"));
    EXPECT_EQ(logged("NIMBOSCAN: SELECT 1PNL"), 1u);
}

TEST_F(EventLoopTest, GeometryOnResize) {
    const struct {
        int32_t w, h, rows, row_height;
    } cases[] = {
        {1000, 750, 53, 14}, {1300, 1000, 71, 14}, {2000, 1000, 77, 13}, {900, 600, 50, 12}};
    for (const auto& c : cases) {
        open_window(kMainWindow, c.w, c.h);
        WindowOpen(main_window_title(), menu_id::kMainMenu, button_id::kMainToolbar, kWindowSized,
                   c.w, c.h);
        post_event(kEventResized, {kMainWindow});
        ASSERT_TRUE(loop_.pass());
        EXPECT_EQ(PNLBLK.text_rows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(PNLBLK.row_height, c.row_height) << c.w << "x" << c.h;
        EXPECT_EQ(PNLBLK.width, c.w);
    }
}

TEST_F(EventLoopTest, UnreadableSettingsKeepTheLastGoodOnesAndWarnOnce) {
    const fs::path settings = folder_.path() / "USER" / "NIMBCFG.DAT";
    const fs::path aside = folder_.path() / "NIMBCFG.KEEP";
    const int32_t width = SETBLK.start_width;
    fs::rename(settings, aside);
    for (int k = 0; k < 3; ++k) {
        post_event(kEventMenu, {0, 40016});
        ASSERT_TRUE(loop_.pass());
    }
    EXPECT_EQ(logged("Error: Unable to open NIMBCFG.DAT file"), 1u);
    EXPECT_EQ(SETBLK.start_width, width);
    // Once a load succeeded, a new failure is shown again.
    fs::rename(aside, settings);
    post_event(kEventMenu, {0, 40016});
    ASSERT_TRUE(loop_.pass());
    fs::remove(settings);
    post_event(kEventMenu, {0, 40016});
    ASSERT_TRUE(loop_.pass());
    EXPECT_EQ(logged("Error: Unable to open NIMBCFG.DAT file"), 2u);
}

} // namespace
} // namespace nimbo

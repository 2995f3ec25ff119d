// The menu and toolbar rows with a loop that only records the lines it is
// given: the log line and the command line of each row, the overlay number
// and request, Redisplay, and the entries without a row.
#include "shell/menu_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command/fileword.h"
#include "command/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

// Presses menu and toolbar entries by calling menu_dispatch with a loop that runs nothing:
// run_line stores the line it receives and returns a preset status. A case sets the shared values
// a row reads, such as the level in SPCBLK, OVLFLG or PREVIOUS_LINE, dispatches an id, then checks
// the stored line, the captured log and those values. They are globals, so what one press leaves
// in them is there for the next.
class RecordingLoop : public LoopControl {
  public:
    LineStatus run_line(C555& line) override {
        lines.push_back(line.trimmed());
        // Called after the line is stored but while the dispatch is still under way, so a case can
        // see or change globals before menu_dispatch restores them. Calling an empty std::function
        // throws, hence the condition.
        if (during_run) during_run();
        return answer;
    }
    void switch_to_four(bool) override {}
    void switch_to_one(bool) override {}
    void end_run() override { ended = true; }
    void reload_settings() override { ++reloads; }
    void succeeded(bool) override { ++successes; }
    void keep_line_state() override { ++kept; }

    std::vector<std::string> lines;
    std::function<void()> during_run;
    LineStatus answer;
    int32_t reloads = 0, successes = 0, kept = 0;
    bool ended = false;
};

class MenuDispatchTest : public testing::NimboTest {
  protected:
    RecordingLoop loop_;
};

TEST_F(MenuDispatchTest, ToolbarRowsLogAndRunTheirWord) {
    const struct {
        int32_t id;
        const char* level;
        bool overlay; // the overlay button pressed before
        const char* log;
        const char* line;
    } cases[] = {
        {40104, " 850", false, "BUTTON - PRINT SCREEN", " PRNT"},
        {40106, " 850", false, "BUTTON - DECRIMENT F/H", " FH-1"},
        {40121, " 850", false, "BUTTON - INCRIMENT F/H", " FH+1"},
        {40107, " 850", false, "BUTTON - DECRIMENT LEVEL", " LV-1"},
        {40122, " 850", false, "BUTTON - INCRIMENT LEVEL", " LV+1"},
        {40111, " 850", false, "BUTTON - DECRIMENT FORECAST FILE", " FI-1"},
        {40112, " 850", false, "BUTTON - INCRIMENT FORECAST FILE", " FI+1"},
        {40108, " 850", false, "BUTTON - CHOOSE PLAN DISPLAY", " PLAN"},
        {40109, " 850", false, "BUTTON - CHOOSE CROSS-SECTION", " CROS"},
        {40109, "I300", false, "BUTTON - CHOOSE CROSS-SECTION", " CRSI"},
        {40109, "H010", false, "BUTTON - CHOOSE CROSS-SECTION", " CRSH"},
        {40110, " 850", false, "BUTTON - CHOOSE TIME-SECTION", " TIME"},
        {40110, "I300", false, "BUTTON - CHOOSE TIME-SECTION", " TIMI"},
        {40110, "H010", false, "BUTTON - CHOOSE TIME-SECTION", " TIMH"},
        {40123, " 850", false, "BUTTON - ERASE MAP", " EMAP"},
        {40124, " 850", false, "BUTTON - PLOT FRONTAL DATA", " FRNT"},
        {40124, " 850", true, "BUTTON - PLOT FRONTAL DATA", " FRNT&"},
        {40143, " 850", false, "BUTTON - PLOT STATION DATA", " STWX"},
        {40143, " 850", true, "BUTTON - PLOT STATION DATA", " STWX&"},
        {40145, " 850", false, "BUTTON - SELECT WINDOW 1", " WIN1"},
        {40148, " 850", false, "BUTTON - SELECT WINDOW 4", " WIN4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.line);
        loop_.lines.clear();
        runlog::clear_captured();
        // The level's first character picks the section word: " 850" gives CROS or TIME, "I300"
        // gives CRSI or TIMI, and "H010" gives CRSH or TIMH.
        SPCBLK.LVL = C4(c.level);
        if (c.overlay) {
            // 40105 raises OVLFLG and runs no line of its own, so one stored line is still
            // expected below. The row pressed next turns FRNT into FRNT& and lowers the flag.
            ASSERT_TRUE(menu_dispatch(40105, loop_));
        }
        EXPECT_EQ(OVLFLG, c.overlay);
        ASSERT_TRUE(menu_dispatch(c.id, loop_));
        EXPECT_TRUE(runlog::captured_contains(c.log));
        EXPECT_EQ(loop_.lines, std::vector<std::string>{c.line});
        EXPECT_FALSE(OVLFLG); // used up, or never set
    }
    // Submenus and menu titles have no row: nothing is logged or run.
    loop_.lines.clear();
    runlog::clear_captured();
    for (int32_t id : {40016, 40020, 40024, 40034, 40001})
        EXPECT_FALSE(menu_dispatch(id, loop_)) << id;
    EXPECT_TRUE(loop_.lines.empty());
    EXPECT_TRUE(runlog::captured().empty());
}

TEST_F(MenuDispatchTest, SteppingKeepsTheOverlayNumberAndPicturesDoNot) {
    // Eight steps would take the count from 2 to 10 if the dispatch did not undo what each run
    // adds. The PLAN row keeps the increase, so it goes from 2 to 3.
    loop_.during_run = [] { ++OVLCNT; }; // each run draws one more overlay
    OVLCNT = 2;
    for (int32_t id : {40121, 40106, 40122, 40107, 40112, 40111, 40104, 40145})
        ASSERT_TRUE(menu_dispatch(id, loop_));
    EXPECT_EQ(OVLCNT, 2);
    ASSERT_TRUE(menu_dispatch(40108, loop_));
    EXPECT_EQ(OVLCNT, 3);
}

TEST_F(MenuDispatchTest, RedisplayRunsThePreviousLineAsOverlayOrNewPicture) {
    const struct {
        const char* previous;
        bool overlay;
        const char* line;
    } cases[] = {
        {" TEMP&", true, " TEMP&"},
        {" TEMP", true, " TEMP&"},
        {" TEMP&", false, " TEMP"},
        {" TEMP", false, " TEMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.previous) + (c.overlay ? " overlay" : ""));
        loop_.lines.clear();
        PREVIOUS_LINE = C555(c.previous);
        // Set directly instead of through 40105. As an overlay the line ends in one & whether or
        // not it had one before, and the count stays at 4; as a new picture it loses the & and the
        // count goes back to 0.
        OVLFLG = c.overlay;
        OVLCNT = 4;
        ASSERT_TRUE(menu_dispatch(40113, loop_));
        EXPECT_EQ(loop_.lines, std::vector<std::string>{c.line});
        EXPECT_FALSE(OVLFLG);
        EXPECT_EQ(OVLCNT, c.overlay ? 4 : 0);
    }
    // Only the first 80 characters of a long line run again.
    loop_.lines.clear();
    // 100 characters, a blank and 99 letters, of which the blank and 79 letters are run. OVLFLG is
    // down after the last case, so no & is added.
    const std::string long_line = " " + std::string(99, 'A');
    PREVIOUS_LINE = C555(long_line);
    ASSERT_TRUE(menu_dispatch(40113, loop_));
    EXPECT_EQ(loop_.lines, std::vector<std::string>{long_line.substr(0, 80)});
}

TEST_F(MenuDispatchTest, FileWordsSelectTheirFileWithinOneToNinetyNine) {
    // Letters after FIL carry on from the digits: A is 10, so Z is 10 + 25 = 35. Signed steps
    // count from the current file and stop at the ends: 95 + 9 = 104 gives 99, and 2 - 5 = -3
    // gives 1. A star goes straight to the end its sign points to. FI alone gives 1, even from
    // file 7.
    const struct {
        const char* word;
        int32_t current;
        int32_t file; // 0: not a file word
    } cases[] = {
        {"FIL3", 1, 3},
        {"FILA", 1, 10},
        {"FI05", 1, 5},
        {"FI+9", 95, 99},
        {"FI-5", 2, 1},
        {"FI+1", 4, 5},
        {"FI", 7, 1},
        {"FIX3", 7, 0},
        {"FIRE", 7, 0},
        {"FI+*", 3, 99},
        {"FI-*", 3, 1},
        {"XX01", 1, 0},
        {"FI99", 1, 99},
        // A file word that names no file is none.
        {"FIL0", 1, 0},
        {"FI00", 1, 0},
        {"FIL*", 1, 0},
        {"FILZ", 1, 35},
    };
    for (const auto& c : cases) {
        const auto n = file_word_index(C8(c.word), c.current);
        EXPECT_EQ(n.value_or(0), c.file) << c.word << " from " << c.current;
    }
}

TEST_F(MenuDispatchTest, MapStepsRunTheAreaMacroWithoutThePause) {
    // Starts as true so that the false expected below can only come from the callback, which shows
    // that CAPTURE_PAUSE was off while the line ran.
    bool paused_during = true;
    loop_.during_run = [&] { paused_during = CAPTURE_PAUSE; };
    ASSERT_TRUE(menu_dispatch(40138, loop_));
    ASSERT_EQ(loop_.lines.size(), 1u);
    EXPECT_NE(loop_.lines[0].find("0000."), std::string::npos) << loop_.lines[0];
    EXPECT_FALSE(paused_during);
    EXPECT_TRUE(CAPTURE_PAUSE);
    EXPECT_TRUE(runlog::captured_contains("BUTTON - MAP ZOOM IN"));
}

// The Help menu's three documents ship with the program (the users' guide
// written by the build) and open; one that is gone is said to be missing.
TEST_F(MenuDispatchTest, DocumentsOpenThroughTheDesktopOrSayTheyAreMissing) {
    const std::filesystem::path guide =
        std::filesystem::path(NIMBO_BUILD_DIR) / "generated" / "DOC" / "NIMBOSCAN Users Guide.pdf";
    ASSERT_TRUE(std::filesystem::is_regular_file(guide)) << guide;
    // Only the guide has to be copied in; the other two documents are expected in the test folder
    // already.
    std::filesystem::copy_file(guide, folder_.path() / "DOC" / guide.filename());
    const struct {
        int32_t id;
        const char* file;
    } documents[] = {{40027, "NIMBOSCAN Users Guide.pdf"},
                     {40028, "GRIB1/grib1_doc.html"},
                     {40029, "GRIB2/grib2_doc.html"}};
    for (const auto& d : documents) {
        SCOPED_TRACE(d.file);
        runlog::clear_captured();
        ASSERT_TRUE(menu_dispatch(d.id, loop_));
        EXPECT_TRUE(runlog::captured_contains("OPEN DOCUMENT: xdg-open " +
                                              (folder_.path() / "DOC" / d.file).string()));
        EXPECT_FALSE(runlog::captured_contains("DOCUMENT NOT FOUND"));
    }
    std::filesystem::remove(folder_.path() / "DOC" / "GRIB1" / "grib1_doc.html");
    // The row counts as handled although its document is gone: the failure shows in the log, not
    // in the return value.
    ASSERT_TRUE(menu_dispatch(40028, loop_));
    EXPECT_TRUE(runlog::captured_contains("Error: DOCUMENT NOT FOUND: DOC\\GRIB1\\grib1_doc.html"));
    EXPECT_TRUE(loop_.lines.empty());
}

TEST_F(MenuDispatchTest, MacroHelpShowsTheNamedHelpText) {
    folder_.write("HELP/TEMP.HLP", "Temperature at the level in force\n");
    std::string shown;
    // The steps are queued before the dispatch because the dialog runs inside it. Reading field
    // 1095 is a step of its own, since the press of 1094 is only posted here and the text appears
    // once it is handled; 1093 then closes the dialog.
    script_user_step([] {
        put_field_text(119, 1092, "TEMP");
        post_event(kEventButton, {119, 1094});
    });
    script_user_step([&shown] { shown = field_text(119, 1095); });
    script_user_step([] { post_event(kEventButton, {119, 1093}); });
    ASSERT_TRUE(menu_dispatch(40026, loop_));
    clear_events();
    clear_dialog_script();
    EXPECT_TRUE(runlog::captured_contains("MENU - Macro Help Display"));
    EXPECT_TRUE(shown.starts_with("Temperature at the level in force")) << shown;
    EXPECT_TRUE(loop_.lines.empty());
}

} // namespace
} // namespace nimbo

// Text rows, message lines and the run log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/console/textrows.h"
#include "core/console/textscreen.h"
#include "core/nav/records.h"
#include "kit/runlog.h"
#include "planview/plot_positions.h"
#include "shell/records.h"
#include "shell/startup.h"
#include "support/kit_state.h"

namespace nimbo {
namespace {

using TextRows = testing::KitTest;

TEST_F(TextRows, WtvlmlnCutsTheRow) {
    const std::string hundred = std::string(90, 'x') + "0123456789";
    // The row is cut at 78 characters, and at 74 once NARFLG is set; the 100 given exceed both.
    WTVLMLN(3, hundred);
    NARFLG = true;
    WTVLMLN(3, hundred);
    WTVLMLN(4, "   ");
    const auto& log = runlog::captured();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], hundred.substr(0, 78));
    EXPECT_EQ(log[1], hundred.substr(0, 74));
    EXPECT_EQ(log[2], ""); // a blank row still clears its band and logs
}

TEST_F(TextRows, BlvlmlnSetsTheCounter) {
    BLVLMLN(0);
    EXPECT_EQ(PNLBLK.row_counter, 1);
    // The counter ends one past the row given, so passing the counter itself moves on a row: 1
    // gives 2.
    BLVLMLN(PNLBLK.row_counter);
    EXPECT_EQ(PNLBLK.row_counter, 2);
}

TEST_F(TextRows, WtvlmmslComposesByMode) {
    const std::string enter = " -- PRESS [Enter] TO CONTINUE --";
    const std::string arrow = " --Press [Enter]-->";
    // Seventy characters fit behind the two-blank indent (72 of 78) but not behind the arrow
    // prompt as well: 19 + 2 + 70 is 91, so 57 of them are kept and the second prompt drops out.
    const std::string long_text(70, 'T');
    struct Case {
        int32_t mode;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {0, "HELLO", "  HELLO"},
        {0, "   ", ""},
        {1, "NOTICE", "  NOTICE"},
        {2, "X", enter + "  X"},
        {3, "KEY", "  KEY"},
        {4, "X", arrow + "  X" + arrow},
        {4, long_text, (arrow + "  " + long_text).substr(0, 78)}, // no room: no second prompt
        {0, long_text + long_text, ("  " + long_text + long_text).substr(0, 78)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ": " << c.line);
        // Set before each call so that the check below proves WTVLMMSG clears it; the log is
        // emptied too, so entry 0 belongs to this case.
        DIRBLK.open_request = true;
        runlog::clear_captured();
        C78 message;
        WTVLMMSG(message, c.text, 0, c.mode);
        EXPECT_FALSE(DIRBLK.open_request);
        EXPECT_EQ(message.trimmed(), c.line);
        ASSERT_FALSE(runlog::captured().empty());
        EXPECT_EQ(runlog::captured()[0], c.line);
        if (c.mode == 2) {
            ASSERT_EQ(runlog::captured().size(), 2u);
            EXPECT_EQ(runlog::captured()[1], enter); // the prompt alone in row 0
        }
    }
}

TEST_F(TextRows, WtvlmmsgKeepsTheCallersMessageAheadOfTheText) {
    // The message goes in as well as out: its text is kept, then come two blanks and the new text.
    // A blank one, as in the cases above, leaves just the two blanks.
    C78 message("Display mode/resolution:");
    WTVLMMSG(message, "P/1", 0, 0);
    EXPECT_EQ(message.trimmed(), "Display mode/resolution:  P/1");
    C78 prompted("ERROR OPENING FORECAST FILE");
    WTVLMMSG(prompted, "A.GRD", 1, 2);
    EXPECT_EQ(prompted.trimmed(),
              " -- PRESS [Enter] TO CONTINUE --  ERROR OPENING FORECAST FILE  A.GRD");
}

TEST_F(TextRows, WtvlmmsgNeverWaitsHeadless) {
    // The scripted key is a witness: had some mode read a key, GETCHAR would not find it
    // afterwards. It comes back in upper case, padded to two characters.
    script_keys({'k'});
    for (int32_t mode : {0, 1, 2, 3, 4, 5}) {
        C78 message;
        WTVLMMSG(message, "TEXT", 1, mode);
    }
    EXPECT_EQ(clock_.slept().count(), 0);
    C2 key;
    GETCHAR(0, key);
    EXPECT_EQ(key, "K "); // no key was taken
}

TEST_F(TextRows, WtvlmmsgTraceLines) {
    TRCFLG = true;
    C78 message;
    WTVLMMSG(message, "A", 0, 0);
    const auto& log = runlog::captured();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "wtvlmmsg start");
    EXPECT_EQ(log[2], "wtvlmmsg end");
}

TEST_F(TextRows, LstdsrsShowsTheDisplayModeAndResolution) {
    TRCFLG = true;
    LSTDSRS();
    // ISBSKP 64 with tsect_size 8 turns P/1 into T/C; the second LSTDSRS reads the records afresh.
    SUBWIN.ISBSKP = 64;
    MODBLK.tsect_size = 8;
    LSTDSRS();
    EXPECT_EQ(runlog::captured(),
              (std::vector<std::string>{
                  "lstdsrs start", "wtvlmmsg start", "Display mode/resolution:  P/1",
                  "wtvlmmsg end", "lstdsrs end", "lstdsrs start", "wtvlmmsg start",
                  "Display mode/resolution:  T/C", "wtvlmmsg end", "lstdsrs end"}));
}

TEST_F(TextRows, RunLogOpensWithTheBanner) {
    const std::filesystem::path log = open_run_log();
    // Closed before the file is read back, so that the text written is in it.
    runlog::close();
    EXPECT_EQ(log, folder_.path() / "NIMBOSCAN.LOG");
    const std::string banner =
        " NIMBOSCAN Release - VERSION " + version_code() + " " + release_date();
    // The entry is padded with blanks to 81 characters. The subtraction is unsigned, so the banner
    // may not be longer than that.
    EXPECT_EQ(runlog::captured().back(), banner + std::string(81 - banner.size(), ' '));
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find(" " + banner), std::string::npos);
}

} // namespace
} // namespace nimbo

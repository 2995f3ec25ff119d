/*
 * Runs command lines through the processor and checks what comes out: which groups reach the
 * executor and in what order, the status the line ends with, the messages in the captured log, and
 * the values left in the shared records. The fixture's executor appends to groups, and neither
 * groups nor the captured log is emptied by run(), so a test clears them between lines whose
 * results could be confused. Two tests install an executor of their own, after which groups
 * records nothing. The shared records carry over from line to line within a test, which lets a
 * test prepare them beforehand or read them afterwards.
 */
#include "command/processor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "command/followup.h"
#include "command/history.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "recording_processor.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

using ProcessorTest = nimbo::testing::RecordingProcessorTest;

TEST_F(ProcessorTest, RunsOverlayGroupsFromLastToFirst) {
    EXPECT_EQ(run("TEMP & HGHT"), kNoFailure);
    // Each word is recorded with the delimiter that follows it, so TEMP carries the "&" and HGHT,
    // the last word, a blank.
    EXPECT_EQ(groups, (std::vector<std::string>{"HGHT| ", "TEMP|&"}));
    EXPECT_TRUE(runlog::captured_contains(prompt));

    groups.clear();
    // Lower case reaches the executor as capitals, and "/" parts groups just as "&" does, being
    // handed over as "&" after PLAN.
    nimbo::ignore_status(run("plan / temp dwpt & hght"));
    EXPECT_EQ(groups, (std::vector<std::string>{"HGHT| ", "TEMP| ,DWPT|&", "PLAN|&"}));
}

// The contour mode a group's words set holds for that group; the line
// starts again from the plain contours, the wind filters open, the surface
// parcel and no virtual temperatures.
TEST_F(ProcessorTest, SettingWordsHoldForTheirGroupOrLine) {
    // These values differ from what a line starts with, so the 0, NULL, 99999 and 1 seen below can
    // only come from the reset.
    PNLBLK.contour_mode = 4;
    PNLBLK.contour_config = "CFCTEST";
    WINBLK.speed_fill = {20, 40};
    PCLBLK.parcel = 0;
    PCLBLK.virtual_temp = true;
    std::vector<std::string> seen;
    set_group_executor([&seen](GroupCall&) {
        seen.push_back(std::to_string(PNLBLK.contour_mode) + " " + PNLBLK.contour_config.trimmed() +
                       " " + std::to_string(WINBLK.speed_fill[1]) + " " +
                       std::to_string(PCLBLK.parcel) + (PCLBLK.virtual_temp ? " VTMP" : ""));
        // Set after the values are noted: the second group would see 5 if the mode outlived the
        // first one.
        PNLBLK.contour_mode = 5; // as "CTFG" in the group
    });
    EXPECT_EQ(run("TEMP & HGHT"), kNoFailure);
    EXPECT_EQ(seen, (std::vector<std::string>{"0 NULL 99999 1", "0 NULL 99999 1"}));
}

TEST_F(ProcessorTest, AFailingGroupSkipsTheGroupsBeforeIt) {
    // XYZQ stands last and so runs first; its status ends the line, and TEMP, though written
    // earlier, is never handed over.
    next_status = kGroupDrewNothing;
    EXPECT_EQ(run("TEMP & XYZQ"), kGroupDrewNothing);
    EXPECT_EQ(groups, (std::vector<std::string>{"XYZQ| "}));
}

TEST_F(ProcessorTest, WritesEveryLineToTheCommandLogAndHistory) {
    nimbo::ignore_status(run("PLAN"));
    nimbo::ignore_status(run(""));
    std::ifstream out(resolve("CMDS.OUT"));
    std::vector<std::string> records;
    for (std::string s; std::getline(out, s);)
        records.push_back(s);
    ASSERT_EQ(records.size(), 2u);
    // Records have a fixed length of 549 characters, for the blank line as much as for PLAN.
    for (const std::string& r : records)
        EXPECT_EQ(r.size(), 549u);
    EXPECT_EQ(records[0].substr(0, 5), "PLAN ");

    std::ifstream lst(resolve("CMDS.LST"));
    int n = 0;
    for (std::string s; std::getline(lst, s);)
        ++n;
    EXPECT_EQ(n, 21);
    EXPECT_TRUE(groups.size() == 1 && groups[0] == "PLAN| "); // the blank line ran nothing
}

TEST_F(ProcessorTest, HistoryWordsRecallOrOnlyShow) {
    nimbo::ignore_status(run("PLAN / TEMP"));
    groups.clear();
    // RPT1 runs the recorded line again with its groups in the usual last-to-first order, while
    // CMD1 and CMDS end with kHistoryListed and run nothing.
    EXPECT_EQ(run("RPT1"), kNoFailure);
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| ", "PLAN|&"}));
    groups.clear();
    EXPECT_EQ(run("CMD1"), kHistoryListed);
    EXPECT_EQ(run("CMDS"), kHistoryListed);
    EXPECT_TRUE(groups.empty());
}

TEST_F(ProcessorTest, QuitWordsAndTheMissingDataFileRunNothing) {
    EXPECT_EQ(run("QUIT"), kNoFailure);
    EXPECT_TRUE(runlog::captured_contains(prompt));

    WRKNAM.data_open = false;
    // The prompt shown for QUIT would still be in the captured log and fail the check below that
    // no prompt appears.
    runlog::clear_captured();
    EXPECT_EQ(run("TEMP"), kNoFailure);
    EXPECT_TRUE(runlog::captured_contains(kNoDataFile));
    EXPECT_FALSE(runlog::captured_contains(prompt));
    EXPECT_TRUE(groups.empty());
}

TEST_F(ProcessorTest, WholeListWordsGoToTheExecutorAtOnce) {
    // The whole line arrives as one call, left to right and with its "&" kept, instead of being
    // cut into two groups. The first word is replaced on the way: HLP= arrives as HELP, and TUTR
    // as TEXT.
    nimbo::ignore_status(run("HLP= TEMP & HGHT"));
    nimbo::ignore_status(run("TUTR"));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], "HELP| ,TEMP|&,HGHT| ");
    EXPECT_EQ(groups[1], "TEXT| ");
}

TEST_F(ProcessorTest, RepeatTimesComeFromTheNextWordOrTheFollowUpInput) {
    nimbo::ignore_status(run("BEGT 6"));
    EXPECT_EQ(RPTTIM.begin, 6);
    EXPECT_TRUE(runlog::captured_contains("Repeat times (begin, end, delta):    6 48 12"));
    // ENDT has no number after it, so the answer must be waiting before the line runs.
    script_followup_answer("24");
    nimbo::ignore_status(run("ENDT"));
    EXPECT_EQ(RPTTIM.end, 24);
    // An answer of Q leaves the delta at the 12 it already had.
    script_followup_answer("Q");
    nimbo::ignore_status(run("DELT"));
    EXPECT_EQ(RPTTIM.delta, 12);
    EXPECT_TRUE(groups.empty());
}

TEST_F(ProcessorTest, AMissingMacroEndsWithStatusTen) {
    // The trailing period makes the word a macro name, looked up as MACROS\NOSUCH.CMD.
    EXPECT_EQ(run("NOSUCH."), kMacroMissing);
    EXPECT_TRUE(runlog::captured_contains("ERROR - UNABLE TO FIND MACROS\\NOSUCH.CMD"));
    EXPECT_TRUE(groups.empty());
}

TEST_F(ProcessorTest, TheSpecificationLineFollowsEachGroupAndEachLine) {
    // Raising the hour in each group shows when the status bar was written: 1 after HGHT, 2 after
    // TEMP, and 2 again at the end of the line.
    set_group_executor([](GroupCall& call) { ++SPCBLK.IFHR; });
    const auto shown = [] {
        std::vector<std::string> hours;
        // Keeps eight characters from "FHR=" on, the label and a four-column hour, so the rest of
        // the status bar can change without touching this test.
        for (const std::string& l : runlog::captured())
            if (l.starts_with("Status bar: ")) hours.push_back(l.substr(l.find("FHR="), 8));
        return hours;
    };
    nimbo::ignore_status(run("TEMP & HGHT"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"FHR=   1", "FHR=   2", "FHR=   2"}));
    runlog::clear_captured();
    nimbo::ignore_status(run("QUIT")); // no group ran: the line's end still shows it
    EXPECT_EQ(shown(), (std::vector<std::string>{"FHR=   2"}));
}

TEST_F(ProcessorTest, ALineBeginningClrKeepsItsColourForTheContours) {
    // The plain line comes first to show that the flag is off without a leading CLR word.
    nimbo::ignore_status(run("HGHT"));
    EXPECT_FALSE(CNTBLK.colour_restore);
    nimbo::ignore_status(run("CLR3 HGHT"));
    EXPECT_TRUE(CNTBLK.colour_restore);
    EXPECT_TRUE(CLRWRD);
}

// A line has 50 word slots: a longer one is refused with its reason
// rather than run cut short. The words of a mask part are the mask
// executor's and do not count.
TEST_F(ProcessorTest, ALineOfMoreThanFiftyWordsIsRefusedAndSaysWhy) {
    const auto words = [](int n) {
        std::string line;
        for (int k = 0; k < n; ++k)
            line += "TEMP ";
        return line;
    };
    struct Case {
        std::string line;
        LineStatus status;
        const char* message; // nullptr when the line runs
    };
    // The limit is tried on both sides, 50 and 51. With a mask part after 51 words the message
    // still says 51, so neither NEGMASK nor its parentheses count; a macro's name does, giving 1 +
    // 60 = 61.
    const Case cases[] = {
        {words(50), kNoFailure, nullptr},
        {words(51), kGroupTooLong, "COMMAND LINE TOO LONG - AT MOST 50 WORDS; IT HAS 51"},
        {words(49) + "NEGMASK ()", kNoFailure, nullptr},
        {words(51) + "NEGMASK ()", kGroupTooLong,
         "COMMAND LINE TOO LONG - AT MOST 50 WORDS; IT HAS 51"},
        {"SEQ. " + words(60), kGroupTooLong, "COMMAND LINE TOO LONG - AT MOST 50 WORDS; IT HAS 61"},
    };
    GRDHDR.nx = GRDHDR.ny = 2;
    // The macro exists, so the SEQ. case can only be refused for its length, and its HGHT must not
    // run.
    folder_.write("MACROS\\SEQ.CMD", "HGHT\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        groups.clear();
        runlog::clear_captured();
        EXPECT_EQ(run(c.line.c_str()), c.status);
        // Without "&" or "/" the words form a single group, so a line that is accepted gives one
        // entry and a refused one none.
        EXPECT_EQ(groups.size(), c.message ? 0u : 1u);
        if (c.message) {
            EXPECT_TRUE(runlog::captured_contains(c.message));
        }
        EXPECT_TRUE(runlog::captured_contains(prompt));
    }
}

// A line of more than 555 characters would run cut: "HGHT" at its end
// lost. It is refused before anything runs, typed or in a macro; blanks at
// its end do not count.
TEST_F(ProcessorTest, ALineOfMoreThan555CharactersIsRefusedAndSaysWhy) {
    const std::string long_line = "TEMP" + std::string(560, ' ') + "HGHT"; // 568
    // 595 characters in all, but only 555 up to the last one that is not blank, which is just
    // within the limit.
    const std::string padded = std::string(555, 'T') + std::string(40, ' ');
    LineStatus status;
    EXPECT_TRUE(refuse_long_line(long_line, status));
    EXPECT_EQ(status, kGroupTooLong);
    EXPECT_TRUE(
        runlog::captured_contains("COMMAND LINE TOO LONG - AT MOST 555 CHARACTERS; IT HAS 568"));
    EXPECT_TRUE(runlog::captured_contains(prompt));
    // Reset so that the check below shows an accepted line leaves the status alone.
    status = kNoFailure;
    EXPECT_FALSE(refuse_long_line(padded, status));
    EXPECT_EQ(status, kNoFailure);

    // Only the long line is dropped: the macro goes on to DWPT and ends with kNoFailure.
    folder_.write("MACROS\\SEQ.CMD", "LOOP\nTEMP\n" + long_line + "\nDWPT\nENDL\n");
    EXPECT_EQ(run("SEQ."), kNoFailure);
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| ", "DWPT| "}));
    EXPECT_TRUE(
        runlog::captured_contains("MACRO LINE TOO LONG - AT MOST 555 CHARACTERS; IT HAS 568"));
}

TEST_F(ProcessorTest, TheOverlayRequestIsConsumed) {
    // The flag is raised before the line, and running one line must lower it, or the next would
    // inherit the request.
    OVLFLG = true;
    nimbo::ignore_status(run("TEMP"));
    EXPECT_FALSE(OVLFLG);
}

} // namespace

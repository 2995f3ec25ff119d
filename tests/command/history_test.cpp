/*
 * Exercises the command history kept in CMDS.LST: recording, recall by label, and listing. The
 * fixture creates the history, then each entered line is cut into words, normalised and handed to
 * LSTCMD, which records it, replaces it with a recalled line, or only lists. Tests judge the
 * outcome by the returned words, the status, the captured log and the file itself, so the order in
 * which lines are entered decides which label each one has.
 */
#include "command/history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "command/words.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

// A file that cannot be opened yields no lines, which is why callers check the size before
// indexing.
std::vector<std::string> lines_of(const char* name) {
    std::vector<std::string> lines;
    std::ifstream in(resolve(name));
    for (std::string s; std::getline(in, s);)
        lines.push_back(s);
    return lines;
}

class HistoryTest : public nimbo::testing::NimboTest {
  protected:
    HistoryTest() { create_history(); }

    // Cuts and normalises a line the way the processor does, then records it.
    WordList enter(const char* text, LineStatus& status) {
        // LSTCMD may overwrite these words and delimiters, so after a recall the caller gets the
        // recalled line, not the one typed.
        WordList l;
        int32_t count = 0;
        CONVSTRG2CMD(C555(text), l.words, l.delims, count);
        CHSTRP(l.words, l.delims, l.words, l.delims, kLineWords);
        ::LSTCMD(l.words, l.delims, 1, status);
        return l;
    }
    WordList enter(const char* text) {
        LineStatus status = kHistoryListed; // LSTCMD sets it
        WordList l = enter(text, status);
        EXPECT_EQ(status, kNoFailure) << text;
        return l;
    }
};

TEST_F(HistoryTest, StartsBlankAndKeepsTwentyOneEntriesNewestFirst) {
    ASSERT_EQ(lines_of("CMDS.LST").size(), 22u);
    for (const std::string& r : lines_of("CMDS.CPY"))
        EXPECT_EQ(r, std::string(549, ' '));

    enter("PLAN");
    std::vector<std::string> records = lines_of("CMDS.LST");
    // The fresh file has 22 lines, but the first recorded command leaves 21, and the count then
    // stays there.
    ASSERT_EQ(records.size(), 21u);
    EXPECT_EQ(records[0], "PLAN" + std::string(545, ' '));
    for (std::size_t k = 1; k < records.size(); ++k)
        EXPECT_EQ(records[k], std::string(549, ' '));

    // With "PLAN" this makes 26 lines for 21 places, so "PLAN" and L1 to L4 drop out and L5 is the
    // oldest left.
    for (int k = 1; k <= 25; ++k)
        enter(("L" + std::to_string(k)).c_str());
    records = lines_of("CMDS.LST");
    ASSERT_EQ(records.size(), 21u);
    EXPECT_EQ(records[0].substr(0, 3), "L25");
    EXPECT_EQ(records[20].substr(0, 3), "L5 ");
}

TEST_F(HistoryTest, RecallsByLabel) {
    enter("PLAN / TEMP");
    for (int k = 1; k <= 9; ++k)
        enter(("W" + std::to_string(k)).c_str());
    const std::vector<std::string> before = lines_of("CMDS.LST");

    // RPTA is entry 10, the oldest line here.
    WordList l = enter("RPTA");
    EXPECT_EQ(l.words[0], "PLAN");
    EXPECT_EQ(l.delims[0], '&'); // "/" was normalised before the line was recorded
    EXPECT_EQ(l.words[1], "TEMP");
    EXPECT_EQ(lines_of("CMDS.LST"), before); // a recall is not recorded again

    // RPT0 and RPTZ are no recalls: recorded as new lines.
    for (const char* word : {"RPT0", "RPTZ"}) {
        l = enter(word);
        EXPECT_EQ(l.words[0], word);
        EXPECT_EQ(lines_of("CMDS.LST")[0].substr(0, 4), word);
    }
}

TEST_F(HistoryTest, RecallWithOverlayDelimiterMarksTheLastWord) {
    enter("TEMP HGHT");
    enter("PLAN");
    // "PLAN" is entry 1 and "TEMP HGHT" entry 2. The typed "&" lands on the delimiter after
    // "HGHT", while the blank between the recalled words stays.
    WordList l = enter("RPT2&");
    EXPECT_EQ(l.words[0], "TEMP");
    EXPECT_EQ(l.delims[0], ' ');
    EXPECT_EQ(l.delims[1], '&');
}

TEST_F(HistoryTest, ShowsAndListsWithoutRunning) {
    enter("ONE");
    enter("TWO");
    enter("THREE");
    LineStatus status;
    // Entry 3 is "ONE", the oldest of the three. The overload with a status is needed because the
    // other one expects kNoFailure.
    enter("CMD3", status);
    EXPECT_EQ(status, kHistoryListed);
    EXPECT_TRUE(runlog::captured_contains("  RPT3-ONE"));

    // Without this, output from "CMD3" could satisfy the checks on the full listing.
    runlog::clear_captured();
    enter("CMDS", status);
    EXPECT_EQ(status, kHistoryListed);
    EXPECT_TRUE(runlog::captured_contains("-->> LISTING OF LAST COMMANDS <<--"));
    // Nine digits and twelve letters label the 21 entries; all are listed, though only three lines
    // were entered.
    const std::string labels = "123456789ABCDEFGHIJKL";
    for (char c : labels)
        EXPECT_TRUE(runlog::captured_contains(std::string(" RPT") + c + "-")) << c;
    EXPECT_TRUE(runlog::captured_contains(" RPT1-THREE"));
    EXPECT_EQ(lines_of("CMDS.LST")[0].substr(0, 5), "THREE"); // neither line was recorded
}

} // namespace

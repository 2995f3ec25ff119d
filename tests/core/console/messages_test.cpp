// Message texts, the message writer, file positioning and the read-error
// note.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/console/messages.h"
#include "core/io/posfil.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/kit_state.h"

namespace nimbo {
namespace {

// Fixture for tests that swap or remove the message file under folder_ and then check what GETMSG,
// WRTMSG, POSFIL and RDERR return, show or log. A test that does not call write_messages reads the
// message file the folder starts with.
class Messages : public testing::KitTest {
  protected:
    void write_messages(const std::string& text) { folder_.write("DATA/MESSAGES.TXT", text); }
    // Fetches message n, then calls GETMSG again with 999, which keeps the text in t and gives its
    // length without trailing blanks. Both calls are needed: the text always has to come back 85
    // wide, and callers compare only the trimmed part.
    static std::string message(int16_t n) {
        std::string t;
        int32_t len = -1;
        GETMSG(n, t, len);
        GETMSG(999, t, len);
        EXPECT_EQ(t.size(), 85u);
        // For an all-blank text find_last_not_of gives npos, and adding 1 wraps it to 0, so a
        // missing message must have length 0.
        EXPECT_EQ(len, static_cast<int32_t>(t.find_last_not_of(' ') + 1));
        return t.substr(0, static_cast<std::size_t>(len));
    }
};

TEST_F(Messages, GetmsgReadsLineNColumnsSixToNinety) {
    const std::string long_text(85, 'L');
    write_messages("00001FIRST\n00002SECOND\r\n00003SAVE FAILED\n00004" + long_text + "BEYOND\n");
    struct Case {
        int16_t number;
        std::string text;
    };
    const Case cases[] = {
        {0, "FIRST"}, {1, "FIRST"}, {2, "SECOND"}, {3, "SAVE FAILED"}, {4, long_text}, {9, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message(c.number), c.text) << "message " << c.number;
}

TEST_F(Messages, GetmsgWithoutTheFileGivesBlank) {
    std::filesystem::remove(folder_.path() / "DATA/MESSAGES.TXT");
    EXPECT_EQ(message(1), "");
}

TEST_F(Messages, EveryMessageInUseHasAText) {
    for (int16_t n : {0, 1, 2, 8, 9, 11, 12, 61})
        EXPECT_NE(message(n), "") << "message " << n;
}

// The caller's text starts two columns after the message's last character: ERROR: ends in column
// 6, so X stands in column 8. The start is held at column 77, where TAIL replaces the last M and
// only its T fits.
TEST_F(Messages, WrtmsgPlacesTheCallersText) {
    const std::string seventy(70, 'M');
    const std::string seventy_seven(77, 'M');
    write_messages("00001\n00002" + seventy + "\n00003ERROR:\n00004" + seventy_seven + "\n");
    struct Case {
        int16_t number;
        std::string text;
        int16_t length;
        std::string line; // trimmed, without the closing null
    };
    const Case cases[] = {
        {1, "ABC", 3, "ABC"},                                 // blank message: columns 1-3
        {2, "abcdefghijklmnopqrst", 20, seventy + " abcdef"}, // columns 72-77
        {3, "X", 1, "ERROR: X"},                              // two columns after the text
        {3, "XYZ", 2, "ERROR: XY"},                           // the length given counts
        {3, "", 0, "ERROR:"},
        {4, "TAIL", 4, seventy_seven.substr(0, 76) + "T"}, // column 77 at the latest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WRTMSG(3, c.number, 0, 0, 0, c.text, c.length);
        const std::string& line = last_message_line();
        ASSERT_EQ(line.size(), 78u);
        EXPECT_EQ(line[77], '\0');
        // The length 2 is needed: without it the string would end at the null, and the closing
        // null in column 78 would not be trimmed.
        EXPECT_EQ(line.substr(0, line.find_last_not_of(std::string(" \0", 2)) + 1), c.line);
        EXPECT_EQ(runlog::captured().back(), c.line);
    }
}

TEST_F(Messages, WrtmsgWithNothingToSayReportsTheFile) {
    // With the file gone message 1 is blank, and the caller's text has length 0, so there is
    // nothing to show from either.
    std::filesystem::remove(folder_.path() / "DATA/MESSAGES.TXT");
    WRTMSG(3, 1, 0, 1, 1, "", 0);
    EXPECT_TRUE(runlog::captured_contains("Message file /DATA/MESSAGES.FTN is in error"));
}

TEST_F(Messages, WrtmsgWaitsForEnterThenOneMoreKey) {
    write_messages("00001ERROR:\n");
    // The pair 0, 72 is one extended key, the up arrow, and does not end the wait; 13 is Enter and
    // y the one key taken after it.
    script_keys({'x', 0, 72, 13, 'y', 'z'});
    WRTMSG(3, 1, 0, 1, 1, "SAVLVTM READ/OPEN ERROR", 23);
    EXPECT_TRUE(runlog::captured_contains("ERROR: SAVLVTM READ/OPEN ERROR"));
    EXPECT_TRUE(runlog::captured_contains("BEEP"));
    // Keys up to Enter and the one after it are taken; "z" is left.
    C2 key;
    GETCHAR(0, key);
    EXPECT_EQ(key, "Z ");
    // With no keys at all the wait returns at once.
    WRTMSG(3, 1, 0, 0, 1, "", 0);
    EXPECT_EQ(last_message_line().substr(0, 25), "Press [Enter] to continue");
}

TEST_F(Messages, PosfilStandsBeforeLineN) {
    std::istringstream in("one\ntwo\nthree\n");
    std::string line;
    int16_t status = -1;
    // The second pass starts with the stream already past "one", so it passes only if POSFIL goes
    // back to the start before counting.
    for (int16_t n : {0, 1}) {
        POSFIL("X.DAT", in, n, status);
        EXPECT_EQ(status, 0);
        std::getline(in, line);
        EXPECT_EQ(line, "one");
    }
    POSFIL("X.DAT", in, 3, status);
    EXPECT_EQ(status, 0);
    std::getline(in, line);
    EXPECT_EQ(line, "three");

    TRCFLG = true;
    POSFIL("DATA\\MESSAGES.TXT", in, 5, status);
    EXPECT_EQ(status, 1);
    // The file name arrives cut to 12 characters, and the number columns stay blank.
    EXPECT_EQ(last_read_error_note(),
              "DATA\\MESSAGE" + std::string(9, ' ') + "POSFIL" + std::string(7, ' '));
    EXPECT_TRUE(runlog::captured_contains("rderr end 245"));
}

TEST_F(Messages, RderrNoteLayout) {
    // The note is 34 characters: 20 for the file name, a blank, 8 for the routine, a blank and 4
    // for the number, zero-filled. A number of -1 leaves its columns blank.
    RDERR("GRDOPN", "A-VERY-LONG-FILE-NAME.DAT", 29);
    EXPECT_EQ(last_read_error_note(), "A-VERY-LONG-FILE-NAM GRDOPN   0029");
    EXPECT_FALSE(runlog::captured_contains("rderr")); // trace switch off
    TRCFLG = true;
    RDERR("NIMBOSCN", "INITGRID.SPC", -1);
    EXPECT_EQ(last_read_error_note(),
              "INITGRID.SPC" + std::string(9, ' ') + "NIMBOSCN" + std::string(5, ' '));
    EXPECT_TRUE(runlog::captured_contains("rderr end 245"));
}

} // namespace
} // namespace nimbo

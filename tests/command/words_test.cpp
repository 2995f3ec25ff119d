/*
 * Checks the cutting of a command line into slots, each a word with a one-character delimiter, and
 * the calls that normalise, rejoin and clear such slots. Lines pass through cut(), and slots()
 * then turns the filled part of the result into strings that a table can list. Normalising starts
 * from a freshly cut line, while rejoining and clearing start from slots filled by hand. Text
 * commands also leave their text in CMDTXT, outside the returned list.
 */
#include "command/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"

using namespace nimbo;

namespace {

struct Cut {
    WordList list;
    int32_t count = 0;
};

Cut cut(std::string_view text) {
    Cut c;
    CONVSTRG2CMD(C555(text), c.list.words, c.list.delims, c.count);
    return c;
}

// "WORD|d" per filled slot, up to the last non-blank slot.
std::vector<std::string> slots(const WordList& l) {
    int last = kLineWords;
    // A slot is dropped only when its word and its delimiter are both blank, and only at the end;
    // a blank slot between filled ones stays in the result.
    while (last > 0 && l.words[last - 1].blank() && l.delims[last - 1] == ' ')
        --last;
    std::vector<std::string> out;
    for (int k = 0; k < last; ++k)
        out.push_back(l.words[k].trimmed() + "|" + l.delims[k]);
    return out;
}

using Slots = std::vector<std::string>;

struct CutCase {
    const char* line;
    Slots expected;
    // Compared separately because the slots do not determine it: "PLAN /" and "PLAN(TEMP)" fill
    // one slot each, yet count 3 and 2.
    int32_t count;
};

class WordsTest : public nimbo::testing::NimboTest {};

TEST_F(WordsTest, CutsLinesIntoWordsAndDelimiters) {
    const CutCase cases[] = {
        {"", {}, 1},
        {"PLAN", {"PLAN| "}, 2},
        {"PLAN /", {"PLAN|/"}, 3},
        {"plan / temp", {"plan|/", "temp| "}, 4},
        {"TEMP&HGHT", {"TEMP|&", "HGHT| "}, 3},
        {"TEMP&UV", {"TEMP|&"}, 2},
        {"PLAN(TEMP)", {"PLAN(TEMP|)"}, 2},
        {"(TEMP) HGHT", {"(TEMP|)", "HGHT| "}, 3},
        {"MYMAC.", {"MYMAC|."}, 2},
        {"MYMAC. TEMP", {"MYMAC|.", "TEMP| "}, 3},
        {"MYMAC:", {"MYMAC|:"}, 2},
        {"CI.5", {"CI.5| "}, 2},
        {"TEMP CI.5", {"TEMP| ", "CI.5| "}, 3},
        {"ABCDEFGHIJKLM", {"ABCDEFGHIJ| "}, 2},
        {"  TEMP , HGHT", {"TEMP|,", "HGHT| "}, 4},
        {"A(B,C", {"A(B|,"}, 2},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.line);
        const Cut r = cut(c.line);
        EXPECT_EQ(slots(r.list), c.expected);
        EXPECT_EQ(r.count, c.count);
    }
}

TEST_F(WordsTest, TextCommandsKeepTheirTextWhole) {
    const Cut r = cut("  TXT HELLO");
    EXPECT_EQ(slots(r.list), (Slots{"TXT| ", "HELLO| "}));
    EXPECT_EQ(r.count, 2);
    // Read before the further cuts below, since this text is state outside the returned Cut.
    EXPECT_EQ(CMDTXT.trimmed(), "HELLO");

    // Pieces of eleven characters; the eleventh is the delimiter, whatever
    // it is.
    const Cut long_text = cut("SAVS ABCDEFGHIJKLMNOP");
    // Of the sixteen letters, A to J fill the word, K lands in the delimiter and L to P start the
    // next slot.
    EXPECT_EQ(slots(long_text.list), (Slots{"SAVS| ", "ABCDEFGHIJ|K", "LMNOP| "}));
    EXPECT_EQ(long_text.count, 3);
    EXPECT_EQ(slots(cut("savs X").list), (Slots{"savs| ", "X| "}));
    // "Txt" is no text command: it is cut like any line.
    EXPECT_EQ(slots(cut("Txt A&BCD").list), (Slots{"Txt| ", "A|&", "BCD| "}));
}

TEST_F(WordsTest, LeavesTheCallersLineAlone) {
    for (const char* text : {"   PLAN / TEMP&HGHT", "  TXT HELLO WORLD", "(TEMP) HGHT"}) {
        const C555 line(text);
        const C555 before = line;
        Cut c;
        // Called directly, as cut() builds its own temporary line that could not be compared
        // afterwards.
        CONVSTRG2CMD(line, c.list.words, c.list.delims, c.count);
        EXPECT_EQ(line, before);
    }
}

TEST_F(WordsTest, ExtraWordsBeyondFiftyAreDropped) {
    std::string text;
    for (int k = 0; k < 60; ++k)
        text += "W" + std::to_string(k) + " ";
    const Cut r = cut(text);
    // Words are numbered from W0, so index 49 holds the fiftieth; all sixty give the count of 61.
    EXPECT_EQ(r.list.words[49].trimmed(), "W49");
    EXPECT_EQ(r.count, 61); // the count still tells what the line held
}

TEST_F(WordsTest, NormalisesBracketsCommasAndSlashes) {
    struct Case {
        const char* line;
        Slots expected;
    };
    // The expected slots are those after both steps: "plan / temp" is first cut with "/", which
    // then becomes "&", and "PLAN(TEMP)" stays one slot with a blank inside its word.
    const Case cases[] = {
        {"plan / temp", {"plan|&", "temp| "}},
        {"(TEMP) HGHT", {"TEMP|H", "GHT| "}},
        {"PLAN(TEMP)", {"PLAN TEMP| "}},
        {"MYMAC. (TEMP)", {"MYMAC|.", "TEMP|)"}}, // a macro call is left alone
        {"TXT (A)", {"TXT| ", "(A)| "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Cut r = cut(c.line);
        // Input and output are the same arrays, so this also checks that normalising works in
        // place.
        CHSTRP(r.list.words, r.list.delims, r.list.words, r.list.delims, kLineWords);
        EXPECT_EQ(slots(r.list), c.expected);
    }
}

TEST_F(WordsTest, RebuildsLinesFromWords) {
    struct Case {
        Slots words; // "WORD|d"
        const char* line;
        // Not the trimmed length: "PLAN TEMP" has 9 characters and gives 11, "A.B." has 4 and
        // gives 5, and a blank first word gives 0.
        int32_t length;
    };
    const Case cases[] = {
        {{"PLAN| ", "TEMP| "}, "PLAN TEMP", 11},
        {{"PLAN|&", "TEMP| "}, "PLAN & TEMP", 13},
        // Only a list whose last word carries "." is written the macro way.
        {{"MYMAC|.", "TEMP| "}, "MYMAC . TEMP", 14},
        {{"A|.", "B|."}, "A.B.", 5},
        {{"MYMAC|."}, "MYMAC.", 7},
        {{"TXT| ", "HELLO| ", "WORLD| "}, "TXT HELLOWORLD", 15},
        {{"| ", "TEMP| "}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WordList l;
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            // Every entry needs a bar followed by one character, which becomes the delimiter.
            const auto bar = c.words[k].find('|');
            l.words[k] = C10(c.words[k].substr(0, bar));
            l.delims[k] = c.words[k][bar + 1];
        }
        // The junk text and the -1 below make a call that leaves its outputs untouched fail, even
        // where an empty line and 0 are expected.
        C555 line("junk");
        int32_t length = -1;
        COMPRESSSTRING(line, l.words, l.delims, length);
        EXPECT_EQ(line.trimmed(), c.line);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(WordsTest, ClearsOnlyTheFirstSlots) {
    WordList l;
    for (auto& w : l.words)
        w = "X";
    l.delims.fill('&');
    CLRCMD(l.words, l.delims, 2);
    EXPECT_TRUE(l.words[1].blank());
    EXPECT_EQ(l.delims[1], ' ');
    EXPECT_EQ(l.words[2], "X");
    // A count of zero must clear nothing.
    CLRCMD(l.words, l.delims, 0);
    EXPECT_EQ(l.words[2], "X");
}

} // namespace

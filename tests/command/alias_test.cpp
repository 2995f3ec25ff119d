/*
 * Checks how ALIAS replaces the words of a command group by their definitions. The fixture writes
 * a user alias file, and its helper cuts a line into words and delimiters, hands them to ALIAS and
 * prints the result as one string to compare. Word, delimiter and slot arrays are members, so a
 * test can also look at the slot count after an expansion. Messages are read from the captured run
 * log. The last test sends a whole line through the recording processor instead, which shows the
 * groups as they arrive.
 */
#include "command/alias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/words.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "recording_processor.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class AliasTest : public nimbo::testing::NimboTest {
  protected:
    // The file holds one line for each edge case: a second SFCT, two equals signs, a lower-case
    // name, a name after a blank, a line with no equals sign, and definitions that lead back to
    // themselves.
    AliasTest() : words(kGroupSlots), delims(kGroupSlots, ' ') {
        folder_.write("USER\\ALIAS.USR", "# the user's\n"
                                         "SFCT=TEMP & DWPT\n"
                                         "A=B=TEMP HGHT\n"
                                         "low=TEMP\n"
                                         "TPCI=TEMP\n"
                                         "X=p q r\n"
                                         "AA=BB CC\n"
                                         "BB=DD EE\n"
                                         "SELF=X1 SELF\n"
                                         "LOOPA=LOOPB Z\n"
                                         "LOOPB=LOOPA\n"
                                         "NOEQUALS TEMP\n"
                                         " SP=TEMP\n"
                                         "SFCT=PMSL\n");
    }

    // The group as cut from `text`, after ALIAS: "WORD|d,WORD|d".
    std::string expand(const char* text, int32_t capacity = kGroupSlots) {
        WordList l;
        int32_t count = 0;
        CONVSTRG2CMD(C555(text), l.words, l.delims, count);
        // The arrays outlive a call, so they are blanked first; otherwise words of a longer
        // earlier group would stay behind the new ones.
        std::fill(words.begin(), words.end(), C10());
        std::fill(delims.begin(), delims.end(), ' ');
        std::copy(l.words.begin(), l.words.end(), words.begin());
        std::copy(l.delims.begin(), l.delims.end(), delims.begin());
        const int32_t in = count - 1;
        ALIAS(words, delims, capacity, in, slots);
        std::string g;
        for (int32_t k = 0; k < slots; ++k)
            g += (g.empty() ? "" : ",") + words[k].trimmed() + "|" + delims[k];
        return g;
    }
    static int messages(const char* text) {
        const auto& log = runlog::captured();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [text](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    std::vector<C10> words;
    std::vector<char> delims;
    int32_t slots = 0;
};

TEST_F(AliasTest, ReplacesAliasWordsByTheirDefinitions) {
    struct Case {
        const char* group;
        const char* expanded;
        int self_messages = 0;
    };
    // LOOPA becomes LOOPB Z, then LOOPB becomes LOOPA, which is left standing, so LOOPA Z remains.
    const Case cases[] = {
        {"SFCT", "TEMP|&,DWPT| "},   // the first definition holds
        {"A=B", "TEMP| ,HGHT| "},    // split at the last "="
        {"LOW", "LOW| "},            // names match as written
        {"TPCI", "TPCI| "},          // never replaced
        {"X Y&", "P| ,Q| ,R| ,Y|&"}, // the last slot keeps its delimiter
        {"X& Y", "P| ,Q| ,R|&,Y| "}, // the alias word's delimiter ends its definition
        {"AA", "DD| ,EE| ,CC| "},    // definitions are looked at again
        {"SELF HGHT", "X1| ,SELF| ,HGHT| ", 1},
        {"LOOPA SELF", "LOOPA| ,Z| ,X1| ,SELF| ", 1}, // one message for the group
        {"NOEQUALS SP", "NOEQUALS| ,SP| "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Without this, messages() would add the earlier rows' messages to this row's count.
        runlog::clear_captured();
        EXPECT_EQ(expand(c.group), c.expanded);
        EXPECT_EQ(messages("REFERS TO ITSELF - NOT REPLACED"), c.self_messages);
    }
    runlog::clear_captured();
    expand("X Y&");
    EXPECT_TRUE(runlog::captured_contains("X         =P          Q          R"));
    // P, Q, R and Y fill 4 slots, and the two totals add up to 10000.
    EXPECT_TRUE(runlog::captured_contains("TOTAL COMMANDS USED  =  4"));
    EXPECT_TRUE(runlog::captured_contains("TOTAL COMMANDS AVAIL =  9996"));
}

TEST_F(AliasTest, AGroupIsNotGrownPastItsCapacity) {
    // The expansion needs four slots, P Q R Y, so with three the group stays as typed instead of
    // being cut short.
    EXPECT_EQ(expand("X Y", 3), "X| ,Y| ");
    EXPECT_EQ(slots, 2);
    EXPECT_EQ(messages("Command line too long"), 1);
}

TEST_F(AliasTest, ALongDefinitionKeepsItsFirst49WordsAndSaysSo) {
    std::string definition;
    for (int k = 1; k <= 52; ++k)
        definition += " W" + std::to_string(k);
    folder_.write("USER\\ALIAS.USR", "LONG=" + definition + "\n");
    const std::string g = expand("LONG");
    EXPECT_EQ(slots, 49);
    EXPECT_TRUE(g.ends_with("W49| ")) << g;
    EXPECT_EQ(messages("ALIAS LONG HAS 52 WORDS; ONLY ITS FIRST 49 ARE USED"), 1);
}

TEST_F(AliasTest, TheTableFollowsTheFilesAndNeedsTheShippedOne) {
    EXPECT_EQ(expand("SFCT"), "TEMP|&,DWPT| ");
    folder_.write("USER\\ALIAS.USR", "SFCT=PMSL\n");
    EXPECT_EQ(expand("SFCT"), "PMSL| ");
    // SFCT is still defined in the user file here, yet it is no longer replaced.
    std::filesystem::remove(resolve("DATA\\ALIAS.DAT"));
    EXPECT_EQ(expand("SFCT"), "SFCT| ");
}

using AliasLineTest = nimbo::testing::RecordingProcessorTest;

TEST_F(AliasLineTest, EveryGroupOfALineGetsItsAliases) {
    folder_.write("USER\\ALIAS.USR", "SFCT=TEMP & DWPT\n");
    nimbo::ignore_status(run("sfct & hght"));
    // The last group of the line comes first, and DWPT takes over the "&" typed after sfct.
    EXPECT_EQ(groups, (std::vector<std::string>{"HGHT| ", "TEMP|&,DWPT|&"}));
}

} // namespace

/*
 * Tests the flag words of a command line at two depths. The FlagPatterns tests call functions that
 * turn a single word into a value, or into an empty optional when the word does not fit. The
 * FlagWordsTest tests split a line into words, pass one of them to FLGSET by its 1-based number,
 * and check the shared records, the returned status and the count of words consumed. kFlagHandled
 * lets the group go on, kFlagStop ends it, and kNoFailure means the word is no flag word and is
 * left for others to interpret. Settings live in shared records, so within a test the order of
 * calls matters.
 */
#include "command/flag_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "command/flag_patterns.h"
#include "command/followup.h"
#include "command/records.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "graphics/records.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "sections/records.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "support/kit_state.h"

using namespace nimbo;
using namespace std::chrono_literals;

namespace {

// A sign after a digit or after the full prefix is a power of ten: C5+2 is 5 * 100 = 500, CI-1 is
// 0.1 and LT+3 is 1000. Directly after the single letter it is the sign of the number, so C-12 is
// -12 and G-20 is -20. The N in CIN4 and LTN7 is part of the prefix and does not negate.
TEST(FlagPatterns, NumberPatternsOfIntervalsAndLimits) {
    struct Case {
        const char* word;
        std::optional<float> interval, limit;
    };
    const Case cases[] = {
        {"C025", 25.0f, {}},
        {"C5+2", 500.0f, {}},
        {"C5-2", 0.05f, {}},
        {"CI.5", 0.5f, {}},
        {"CI+2", 100.0f, {}},
        {"CI-1", 0.1f, {}},
        {"CI25", 25.0f, {}},
        {"CIN4", 4.0f, {}},
        {"C-12", -12.0f, {}},
        {"C-.5", -0.5f, {}},
        {"GT40", {}, 40.0f},
        {"G-20", {}, -20.0f},
        {"LT+3", {}, 1000.0f},
        {"LTN7", {}, 7.0f},
        {"L-.2", {}, -0.2f},
        // Words whose characters do not fit fall through.
        {"CAPE", {}, {}},
        {"CLR5", {}, {}},
        {"GTNE", {}, {}},
        {"LTNG", {}, {}},
        {"CI5X", {}, {}},
        {"C5+X", {}, {}},
        {"LSTN", {}, {}},
        {"G", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string_view w(c.word);
        const auto interval = flags::interval_value(w);
        const auto limit = flags::limit_value(w);
        // Both optionals must agree in presence before either is dereferenced below. A failed
        // ASSERT leaves the whole test, so later cases are not run.
        ASSERT_EQ(interval.has_value(), c.interval.has_value());
        ASSERT_EQ(limit.has_value(), c.limit.has_value());
        if (interval) {
            EXPECT_FLOAT_EQ(*interval, *c.interval);
        }
        if (limit) {
            EXPECT_FLOAT_EQ(*limit, *c.limit);
        }
    }
}

// The word after CINT is its interval where it cannot be the level: a
// decimal, a sign, a power of ten, five digits or more, or a whole number
// on a group that named its level before.
TEST(FlagPatterns, TheWordAfterCintIsItsIntervalWhereItIsNoLevel) {
    // The same 500 changes its meaning with the group: in HGHT CINT 500 it may still be the level,
    // while in HGHT 500 CINT 60 the level is already named and 60 can only be the interval.
    const struct {
        std::vector<const char*> group;
        bool interval; // the word after CINT
    } cases[] = {
        {{"HGHT", "500", "CINT", "60"}, true},    {{"TEMP", "850", "CINT", "2"}, true},
        {{"HGHT", "CINT", "500"}, false},         {{"TEMP", "CINT", "850", "F012"}, false},
        {{"TEMP", "850", "CINT", "2.5"}, true},   {{"HGHT", "CINT", "25000"}, true},
        {{"HGHT", "CINT", "1E-3"}, true},         {{"HGHT", "CINT", "-5"}, true},
        {{"HGHT", "500", "CINT", "F012"}, false}, {{"CINT"}, false},
        // A number written wrong is the interval, refused when read; a
        // word of its own that begins with a digit is not.
        {{"HGHT", "500", "CINT", "0X10"}, true},  {{"HGHT", "CINT", "1E"}, true},
        {{"TEMP", "CINT", "2M"}, false},          {{"TEMP", "CINT", "10M"}, false},
        {{"HGHT", "CINT", "5SEC"}, false},        {{"HGHT", "CINT", "06KM"}, false},
    };
    for (const auto& c : cases) {
        std::vector<C10> words;
        for (const char* w : c.group)
            words.emplace_back(w);
        // k: the word after CINT (1-based)
        const auto cint = std::find(words.begin(), words.end(), C10("CINT"));
        // The iterator difference counts from 0, so one is added for the 1-based number and one
        // more for the next word. In HGHT 500 CINT 60 that gives 2 + 2 = 4, the word 60. For CINT
        // alone k is 2, past the end of the list, and the function has to answer false without
        // reading there.
        const auto k = static_cast<int32_t>(cint - words.begin()) + 2;
        SCOPED_TRACE(k <= static_cast<int32_t>(c.group.size()) ? c.group[k - 1] : "(none)");
        EXPECT_EQ(flags::interval_number_word(words, k), c.interval);
    }
}

// The interval written after CINT, judged as the number written: a bare
// exponent letter does not read, and a power of ten beyond single
// precision is too small or too large, never the automatic interval 0.
TEST(FlagPatterns, IntervalNumbersAreJudgedAsWritten) {
    // 1E-300 still fits a double but not a float, while 1E-5000 and 1E400 fit neither; they are
    // refused all the same instead of turning into 0 or infinity. 0X10 is listed because strtod
    // would accept it as hexadecimal 16. For -1E-300 the sign decides the message, not the size.
    const struct {
        const char* text;
        float interval; // -1: refused
        const char* why = "";
    } cases[] = {
        {"2.5", 2.5f},
        {"0", 0.0f},
        {"1E3", 1000.0f},
        {"1e", -1, "IT DOES NOT READ AS A NUMBER"},
        {"1.5e", -1, "IT DOES NOT READ AS A NUMBER"},
        {"6-", -1, "IT DOES NOT READ AS A NUMBER"},
        {"0X10", -1, "IT DOES NOT READ AS A NUMBER"},
        {"1E-300", -1, "TOO SMALL"},
        {"4.9E-324", -1, "TOO SMALL"},
        {"1E-5000", -1, "TOO SMALL"},
        {"1E400", -1, "TOO LARGE"},
        {"-1E-300", -1, "ABOVE 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const std::optional<float> v = flags::interval_number(c.text, why);
        // A negative expected value marks a refusal, which works because no accepted interval is
        // below 0. The reason is compared as a part of the message, so its remaining wording may
        // change.
        if (c.interval >= 0) {
            ASSERT_TRUE(v.has_value()) << why;
            EXPECT_FLOAT_EQ(*v, c.interval);
        } else {
            EXPECT_FALSE(v.has_value());
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST(FlagPatterns, PausesFormatsThinningColoursAndShearLayers) {
    EXPECT_EQ(flags::pause_seconds("5SEC"), 5);
    EXPECT_EQ(flags::pause_seconds("15SC"), 15);
    EXPECT_EQ(flags::pause_seconds("23SE"), 23);
    EXPECT_FALSE(flags::pause_seconds("0SEC"));
    EXPECT_FALSE(flags::pause_seconds("10SC")); // digits 1 to 9 only

    // The second argument is the format already in force, and the result combines it with the
    // word. SC02 on 34 keeps the two digits and gives -(200 + 34) = -234; MOD3 on -205 keeps the
    // sign and the hundreds and replaces 05 by 30. SC and DM have opposite signs: SC-2 gives 200
    // and DM-2 gives -200.
    EXPECT_EQ(flags::value_format("3DGT", 0), 3);
    EXPECT_EQ(flags::value_format("3DGT", 205), 205); // a format already set stays
    EXPECT_EQ(flags::value_format("SCL2", 0), -200);
    EXPECT_EQ(flags::value_format("SC-2", 0), 200);
    EXPECT_EQ(flags::value_format("DM-2", 0), -200);
    EXPECT_EQ(flags::value_format("DM+0", 7), 9900); // a bare digit count is dropped
    EXPECT_EQ(flags::value_format("SC02", 34), -234);
    EXPECT_EQ(flags::value_format("MOD3", -205), -230);
    EXPECT_FALSE(flags::value_format("SCX2", 0));
    EXPECT_FALSE(flags::value_format("MOD0", 0));

    // Digits stand for themselves, while the letters fit a doubling from A at 16: K, ten letters
    // on, is 16 * 1024 = 16384. L is already refused.
    EXPECT_EQ(flags::thinning('0'), 0);
    EXPECT_EQ(flags::thinning('5'), 5);
    EXPECT_EQ(flags::thinning('A'), 16);
    EXPECT_EQ(flags::thinning('K'), 16384);
    EXPECT_FALSE(flags::thinning('L'));

    // The character 0 stands for colour 10, not for colour 0, and the letters start after it at
    // 11.
    EXPECT_EQ(flags::colour_number('0'), 10);
    EXPECT_EQ(flags::colour_number('5'), 5);
    EXPECT_EQ(flags::colour_number('A'), 11);
    EXPECT_EQ(flags::colour_number('Z'), 35);
    EXPECT_FALSE(flags::colour_number('#'));
    EXPECT_EQ(flags::background_colour('0'), -1);
    EXPECT_EQ(flags::background_colour('Z'), -16);

    // The first digit is the bottom and the second the top, in kilometres. A second digit of 0
    // does not give a top at the ground but one at 500 metres, as 30KM shows. Both digits are
    // required.
    const auto deep = flags::shear_layer("06KM");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->bottom, 0);
    EXPECT_EQ(deep->top, 6000);
    const auto low = flags::shear_layer("30KM");
    ASSERT_TRUE(low);
    EXPECT_EQ(low->bottom, 3000);
    EXPECT_EQ(low->top, 500);
    EXPECT_FALSE(flags::shear_layer("6KM"));
}

// FLGSET on single groups, with the open file's level list written as the
// file opener writes it.
class FlagWordsTest : public nimbo::testing::KitTest {
  protected:
    // Every test starts from a file with four levels and a request for 500 at hour 12; several
    // checks rely on these values staying unchanged.
    FlagWordsTest() {
        write_levels({" SFC", "1000", " 850", " 500"});
        stack_.allocate(4, 3);
        SPCBLK.LVL = " 500";
        SPCBLK.IFHR = 12;
    }
    // The codes are written back to back without separators, four bytes from each whatever its
    // length, so a caller pads shorter ones with blanks on the left. Opening the stream empties
    // the file, so a second call replaces the list. The stream closes on return, before FLGSET
    // reads the file.
    void write_levels(const std::vector<std::string>& codes) {
        std::ofstream out(folder_.path() / "CURRLEV.DSP", std::ios::binary);
        for (const std::string& c : codes)
            out.write(c.data(), 4);
    }
    // Both members start at -1, which no test expects, so an output that FLGSET leaves unwritten
    // shows up as a failure.
    struct Outcome {
        nimbo::FlagStatus result = nimbo::FlagStatus::from_number(-1);
        int32_t consumed = -1;
    };
    // FLGSET on word `index` of the line.
    Outcome flag(const char* line, int32_t index) {
        WordList l;
        int32_t n = 0;
        CONVSTRG2CMD(C555(line), l.words, l.delims, n);
        Outcome o;
        // FLGSET gets a copy of the grid count, so a change it makes does not carry over into the
        // next call of the same test.
        int16_t ngrid = ngrid_;
        FLGSET(stack_, 4, 3, ngrid, l.words, l.delims, index, o.consumed, o.result, 10);
        return o;
    }
    GrdStk stack_;
    // The number of grids already stacked when the word is reached; 0 means that nothing to the
    // right of it has produced a grid.
    int16_t ngrid_ = 0;
};

TEST_F(FlagWordsTest, WordsAndTheirSettings) {
    struct Case {
        const char* line;
        int32_t index;
        nimbo::FlagStatus result;
        int32_t consumed;
        std::function<bool()> check;
    };
    // The index is that of the last operand, since a line is worked from right to left, and the
    // consumed count leaves out the current word. In TEMP FHRS 12 24 word 4 is 24, and the 2
    // consumed are 12 and FHRS. The same keyword standing first with no grid stacked returns
    // kFlagStop, as there is nothing left to do. NS45 TEMP shows a first word acting while a later
    // one is current.
    const Case cases[] = {
        {"C025", 1, nimbo::kFlagHandled, 0, [] { return WINBLK.interval == 25.0f; }},
        {"C5+2", 1, nimbo::kFlagHandled, 0, [] { return WINBLK.interval == 500.0f; }},
        {"GT40", 1, nimbo::kFlagHandled, 0, [] { return PNLBLK.contour_low == 40.0f; }},
        {"G-20", 1, nimbo::kFlagHandled, 0, [] { return PNLBLK.contour_low == -20.0f; }},
        {"LT+3", 1, nimbo::kFlagHandled, 0, [] { return PNLBLK.contour_high == 1000.0f; }},
        {"GTXX", 1, nimbo::kFlagHandled, 0, [] { return PNLBLK.contour_low == -9.0e31f; }},
        {"CINH", 1, nimbo::kNoFailure, 0, [] { return true; }},
        {"CAPE", 1, nimbo::kNoFailure, 0, [] { return true; }},
        {"06KM", 1, nimbo::kFlagHandled, 0, [] { return SHRBLK.mode == 1 && SHRBLK.top == 6000; }},
        {"30KM", 1, nimbo::kFlagHandled, 0,
         [] { return SHRBLK.bottom == 3000 && SHRBLK.top == 500; }},
        {"CLR0", 1, nimbo::kFlagHandled, 0, [] { return CLRSTA.pending == 10; }},
        {"CLRZ", 1, nimbo::kFlagHandled, 0, [] { return CLRSTA.pending == 35; }},
        {"LNW5", 1, nimbo::kFlagHandled, 0, [] { return PNLBLK.line_width == 1; }},
        {"BARB", 1, nimbo::kFlagHandled, 0, [] { return WINBLK.vector_kind == 1; }},
        {"DDSH", 1, nimbo::kFlagHandled, 0, [] { return CLRSTA.pattern == 4; }},
        {"MAPX", 1, nimbo::kFlagHandled, 0,
         [] { return MSCBLK.map_list_override && MSCBLK.map_list_word == "MAPX"; }},
        {"SCL2", 1, nimbo::kFlagHandled, 0, [] { return WINBLK.label_scaling == -200; }},
        {"CNTFLT", 1, nimbo::kFlagHandled, 0, [] { return PNLBLK.label_real; }},
        {"USSI", 1, nimbo::kFlagHandled, 0, [] { return PCLBLK.parcel == 3; }},
        {"EAVG", 1, nimbo::kFlagHandled, 0, [] { return true; }},
        // Level and hour words.
        {"850", 1, nimbo::kFlagHandled, 0, [] { return SPCBLK.LVL == " 850"; }},
        {"0000", 1, nimbo::kFlagHandled, 0, [] { return SPCBLK.LVL == " SFC"; }},
        {"2M", 1, nimbo::kFlagHandled, 0, [] { return SPCBLK.LVL == "  2M"; }},
        {"P+05", 1, nimbo::kFlagHandled, 0, [] { return SPCBLK.LVL == "P+05"; }},
        {"I300", 1, nimbo::kFlagHandled, 0, [] { return SPCBLK.LVL == "I300"; }},
        {"F012", 1, nimbo::kFlagHandled, 0,
         [] { return SPCBLK.IFHR == 12 && SPCBLK.LVL == " 500"; }},
        {"F036", 1, nimbo::kFlagHandled, 0,
         [] { return SPCBLK.IFHR == 36 && PCLBLK.display_hour == 36 && MSCBLK.hour_copy == 36; }},
        {"PVTA", 1, nimbo::kNoFailure, 0,
         [] { return SPCBLK.LVL == " 500" && MSCBLK.hour_copy == 0; }},
        {"LDIF", 1, nimbo::kFlagHandled, 0, [] { return SPCBLK.layer_word == LDIF; }},
        {"FHR2", 1, nimbo::kFlagHandled, 0, [] { return SPCBLK.time_word == FHR2; }},
        {"TEMP FHRS 12 24", 4, nimbo::kFlagHandled, 2,
         [] { return SPCBLK.HR1 == 12 && SPCBLK.HR2 == 24; }},
        {"FHRS 12 24", 3, nimbo::kFlagStop, 2, [] { return SPCBLK.HR2 == 24; }},
        {"SLYR 850 500", 3, nimbo::kFlagStop, 2,
         [] { return SPCBLK.LVL1 == " 850" && SPCBLK.LVL2 == " 500"; }},
        // A keyword first with nothing stacked ends the group.
        {"SLVL 0000 TEMP", 2, nimbo::kFlagStop, 1, [] { return SPCBLK.LVL == " SFC"; }},
        {"CNSM 3 TEMP", 2, nimbo::kFlagStop, 1, [] { return WINBLK.smoothing == 3; }},
        {"WDFL 5 9 WIND", 3, nimbo::kFlagStop, 2, [] { return WINBLK.direction_fill[1] == 9; }},
        {"TEMP SFHR 24", 3, nimbo::kFlagHandled, 1, [] { return SPCBLK.IFHR == 24; }},
        {"NS45 TEMP", 2, nimbo::kFlagStop, 0, [] { return FLGBLK.station_area == "  45"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " word " + std::to_string(c.index));
        // The records are shared by all cases, so a setting left by one could satisfy the check of
        // the next. The level list, level and hour are then put back, because cases such as F012
        // and PVTA check that they stay as they were.
        nimbo::testing::reset_records();
        write_levels({" SFC", "1000", " 850", " 500"});
        SPCBLK.LVL = " 500";
        SPCBLK.IFHR = 12;
        const Outcome o = flag(c.line, c.index);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.consumed, c.consumed);
        EXPECT_TRUE(c.check());
    }
}

TEST_F(FlagWordsTest, ALayerKeywordFollowedByAFieldGoesOn) {
    // One stacked grid stands for TEMP, which lies to the right and has been worked already. With
    // a count of 0 the same keyword and operands end the group.
    ngrid_ = 1;
    const Outcome o = flag("SLYR 850 500 TEMP", 3);
    EXPECT_EQ(o.result, nimbo::kFlagHandled);
    EXPECT_EQ(o.consumed, 2);
    EXPECT_EQ(SPCBLK.LVL1, " 850");
    EXPECT_TRUE(runlog::captured().empty()); // no question was asked
}

TEST_F(FlagWordsTest, ThinningActsInPlanViewOnly) {
    // Word 2 is current, yet the THN5 at the head of the line is what acts.
    EXPECT_EQ(flag("THN5 TEMP", 2).result, nimbo::kFlagStop);
    EXPECT_EQ(WINBLK.preset, 5);
    EXPECT_TRUE(runlog::captured_contains("Display mode/resolution:"));
    EXPECT_EQ(flag("THNA", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(WINBLK.preset, 16);
    EXPECT_EQ(flag("THN0", 1).result, nimbo::kFlagStop); // the listing only
    EXPECT_EQ(WINBLK.preset, 16);
    // Z is past the last thinning letter: the preset stays, but the word still ends the group and
    // is not passed on as a field.
    EXPECT_EQ(flag("THNZ", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(WINBLK.preset, 16);

    // In a cross section the word still ends the group, but it neither changes the preset nor
    // prints the listing.
    MODBLK.xsect_size = 6;
    runlog::clear_captured();
    EXPECT_EQ(flag("THN5", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(WINBLK.preset, 16);
    EXPECT_FALSE(runlog::captured_contains("Display mode/resolution:"));
}

TEST_F(FlagWordsTest, ColourWordsDoNotCountAsOverlays) {
    // The overlay number has been raised for this line before the word is reached, so a colour
    // word takes one off again: 3 becomes 2. At 1 it stays where it is.
    OVLCNT = 3;
    EXPECT_EQ(flag("CLR5", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(CLRSTA.pending, 5);
    EXPECT_EQ(OVLCNT, 2);
    OVLCNT = 1;
    EXPECT_EQ(flag("BKG2", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(OVLCNT, 1);
    // The character # names no colour, so the word is not claimed as a flag word.
    EXPECT_EQ(flag("CLR#", 1).result, nimbo::kNoFailure);
}

TEST_F(FlagWordsTest, PausesRunOnTheClock) {
    // The fake clock adds up the time slept, so the checks compare against the value at the start
    // and the test does not really wait.
    const auto before = clock_.slept();
    EXPECT_EQ(flag("5SEC", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(clock_.slept() - before, 5000ms);
    // pause_seconds reads 15 from this word, but FLGSET does not sleep for it, so the total stays
    // at 5000 ms.
    EXPECT_EQ(flag("15SC", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(clock_.slept() - before, 5000ms); // returns at once
}

TEST_F(FlagWordsTest, FillModesTakeTheirConfigurationOrComplain) {
    // Here the keyword itself is the current word and looks to its right for the configuration
    // name, unlike the level and hour keywords, which are reached from their last operand.
    EXPECT_EQ(flag("CTFP CFPTEST", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(PNLBLK.contour_mode, 3);
    EXPECT_EQ(PNLBLK.contour_config, "CFPTEST");
    EXPECT_FALSE(runlog::captured_contains("NEEDS TO AGREE"));

    // The mode changes even though the name is refused, and the configuration of the previous
    // command stays in force. The complaint goes through a message box, which answers itself with
    // its first button in the test.
    EXPECT_EQ(flag("CTFC ABC", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(PNLBLK.contour_mode, 4);
    EXPECT_EQ(PNLBLK.contour_config, "CFPTEST"); // not taken
    EXPECT_TRUE(runlog::captured_contains("NEEDS TO AGREE WITH REQUESTED COMMAND - NOT USED"));
    EXPECT_EQ(last_message_box_answer(), kAnswerFirst);

    // Without this the complaint of the call above would still be in the log and fail the checks
    // that follow.
    runlog::clear_captured();
    EXPECT_EQ(flag("CTFG NOSCALE", 1).result, nimbo::kFlagHandled); // the scale word is no mismatch
    EXPECT_EQ(flag("CTFG", 1).result, nimbo::kFlagHandled);         // nor is the end of the group
    EXPECT_FALSE(runlog::captured_contains("NEEDS TO AGREE"));

    // "NULL" names no file: the defaults, and the word is no field.
    EXPECT_EQ(flag("CTFC NULL", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(PNLBLK.contour_config, "NULL");
    // With NULL itself as the current word, the keyword before it decides: after CTFC it is
    // claimed as a name, after TEMP it is an ordinary word.
    EXPECT_EQ(flag("CTFC NULL", 2).result, nimbo::kFlagHandled);
    EXPECT_EQ(flag("TEMP NULL", 2).result, nimbo::kNoFailure);
    EXPECT_FALSE(runlog::captured_contains("NEEDS TO AGREE"));
}

TEST_F(FlagWordsTest, ALevelInASectionChangesTheCopiesOnly) {
    MODBLK.xsect_size = 6;
    // The level 12 is not in the file's list and is accepted all the same, since in a section it
    // goes to the displayed level and not to the request.
    EXPECT_EQ(flag("12", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(FHRBLK.display_level, "  12");
    EXPECT_EQ(SPCBLK.LVL, " 500");
    EXPECT_EQ(flag("F024", 1).result,
              nimbo::kFlagHandled); // the hour is the request's outside a time section
    EXPECT_EQ(SPCBLK.IFHR, 24);
    EXPECT_EQ(PCLBLK.display_hour, 24);
    // The cross section size is still set; the time section is what now keeps the hour out of the
    // request. The request stays at 24 from the step before while both copies move on to 36.
    MODBLK.tsect_size = 5;
    EXPECT_EQ(flag("F036", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(SPCBLK.IFHR, 24);
    EXPECT_EQ(PCLBLK.display_hour, 36);
    EXPECT_EQ(MSCBLK.hour_copy, 36);
}

TEST_F(FlagWordsTest, SavedLevelAndLayerComeBack) {
    SPCBLK.LVL1 = " 850";
    SPCBLK.LVL2 = " 700";
    // Saving comes first, as the next two calls overwrite the level and the layer. The level is
    // checked at 250 before the restore, which proves that the old value really was replaced and
    // then brought back.
    flag("SVLV", 1);
    flag("SVLY", 1);
    flag("250", 1);
    flag("SLYR 500 300", 3);
    EXPECT_EQ(SPCBLK.LVL, " 250");
    flag("RSLV", 1);
    flag("RSLY", 1);
    EXPECT_EQ(SPCBLK.LVL, " 500");
    EXPECT_EQ(SPCBLK.LVL1, " 850");
    EXPECT_EQ(SPCBLK.LVL2, " 700");
}

TEST_F(FlagWordsTest, PromptsTakeTheirAnswers) {
    // Each answer is queued just before the call that asks for it, and a keyword asks when its
    // operand is missing from the line.
    script_followup_answer("36");
    EXPECT_EQ(flag("SFHR", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(SPCBLK.IFHR, 36);
    EXPECT_TRUE(runlog::captured_contains(" INPUT FORECAST HOUR (INTEGER, e.g., 12, 24,...):"));

    // One answer carries both hours of the range. FHRS asks even as the second word, whereas SLVL
    // in that place stays silent, as the last check of this test shows.
    script_followup_answer("6 18");
    EXPECT_EQ(flag("TEMP FHRS", 2).result, nimbo::kFlagHandled);
    EXPECT_EQ(SPCBLK.HR1, 6);
    EXPECT_EQ(SPCBLK.HR2, 18);

    script_followup_answer("700");
    EXPECT_EQ(flag("SLVL", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(SPCBLK.LVL, " 700");

    script_followup_answer("");
    EXPECT_EQ(flag("FHOR", 1).result, nimbo::kFlagHandled); // an empty answer reads 0
    EXPECT_EQ(SPCBLK.IFHR, 0);
    script_followup_answer("");
    EXPECT_EQ(flag("SLVL", 1).result, nimbo::kFlagStop); // and four blanks for a level
    EXPECT_EQ(SPCBLK.LVL, "    ");

    // An answer that is not a number does not repeat the question: the hour becomes -9999 and the
    // log says so.
    script_followup_answer("X1");
    flag("FHOR", 1);
    EXPECT_EQ(SPCBLK.IFHR, -9999);
    EXPECT_TRUE(runlog::captured_contains("NUMBER NOT READ: X1 - -9999 USED"));

    // Not the first word: no question, no flag word.
    runlog::clear_captured();
    EXPECT_EQ(flag("TEMP SLVL", 2).result, nimbo::kNoFailure);
    EXPECT_TRUE(runlog::captured().empty());
}

TEST_F(FlagWordsTest, UserListsReadOrKeepTheChoice) {
    // The count takes two columns and each level four, so this line holds 850, 700 and 500, each
    // with a leading blank. The index 2 checked below is the third level, counted from 0.
    folder_.write("USER/MYLV.LVL", " 3 850 700 500\n");
    EXPECT_EQ(flag("XLVL MYLV", 2).result,
              nimbo::kFlagStop); // the first word acts, whichever word is current
    EXPECT_EQ(LVLBLK.LVLSRC, 10);
    EXPECT_EQ(LVLBLK.NPLVL, 3);
    EXPECT_EQ(LVLBLK.PLVL[2], " 500");
    EXPECT_EQ(MODBLK.level_word, "MYLV");

    // A value other than the 10 left by the successful read, so that a refused name can be seen to
    // change nothing. An absent list, a name with a dot, a path out of the folder and a missing
    // name all end in the same message.
    LVLBLK.LVLSRC = 2;
    for (const char* line : {"XLVL NONE", "XLVL A.B", "XLVL ..\\X", "XLVL"}) {
        SCOPED_TRACE(line);
        runlog::clear_captured();
        EXPECT_EQ(flag(line, 1).result, nimbo::kFlagStop);
        EXPECT_EQ(LVLBLK.LVLSRC, 2);
        EXPECT_EQ(LVLBLK.NPLVL, 3);
        EXPECT_TRUE(runlog::captured_contains("ERROR - UNABLE TO READ USER\\"));
    }

    // The layout goes by columns: 2 for the count, 3 * 4 for the hours and 64 blanks make 78,
    // which puts the last number in columns 79 and 80.
    folder_.write("USER/SHRT.HRS", " 3  12  24  36" + std::string(64, ' ') + " 6\n");
    EXPECT_EQ(flag("THRS SHRT", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(FHRBLK.HRSSRC, 10);
    EXPECT_EQ(FHRBLK.NTIM, 3);
    EXPECT_EQ(FHRBLK.TIM[2], 36);
    EXPECT_EQ(flag("UTIM", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(FHRBLK.HRSSRC, 1);
}

TEST_F(FlagWordsTest, WithoutALevelListEveryWordEndsTheGroup) {
    // With the list gone FLGSET returns before it looks at the word, so C025 leaves the interval
    // at 0. A list with a single level is enough for words to work again.
    std::filesystem::remove(folder_.path() / "CURRLEV.DSP");
    EXPECT_EQ(flag("C025", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(WINBLK.interval, 0.0f);
    write_levels({" 850"});
    EXPECT_EQ(flag("C025", 1).result, nimbo::kFlagHandled);
    // "????" is the list of an hour the file lacks: the words of the line
    // still count, an hour word above all.
    write_levels({"????"});
    EXPECT_EQ(flag("F024", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(SPCBLK.IFHR, 24);
}

} // namespace

/*
 * Steps a forecast hour or a level along the list in CURRTIM.DSP or CURRLEV.DSP and checks where
 * it lands. SETFHR and SETLVL change the value and its status in place and leave the hour count in
 * FHRBLK and the sorted levels in LVLBLK. A test writes its list file before the call, unless a
 * missing file is the case tested.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/nav/records.h"
#include "gridfile/records.h"
#include "gridfile/stepping.h"
#include "kit/runlog.h"
#include "sections/records.h"
#include "support/fixtures.h"

using nimbo::C4;

namespace {

class Stepping : public nimbo::testing::NimboTest {
  protected:
    // A list file of 4-character records, as the level and hour lists are.
    void write_list(const std::string& name, const std::vector<std::string>& entries) {
        // Opening truncates, so a second call replaces the list. The stream closes on return,
        // which puts the records on file before a step reads them.
        std::ofstream out(folder_.path() / name, std::ios::binary);
        for (const std::string& e : entries)
            out << C4(e).str();
    }
};

TEST_F(Stepping, Hours) {
    write_list("CURRTIM.DSP", {"   0", "   3", "   6", "   9"});
    struct Case {
        int16_t from;
        char direction;
        int32_t step;
        int16_t to;
        nimbo::StepStatus status;
    };
    // A step past either end stops at the end entry and reports kStepOffList. An unlisted hour
    // counts from its gap: 4 lies between 3 and 6, so two steps up reach 9 and one step down
    // reaches 3.
    const Case cases[] = {
        {6, '+', 1, 9, nimbo::kNoFailure},
        {6, '+', 2, 9, nimbo::kStepOffList},
        {6, '-', 3, 0, nimbo::kStepOffList},
        {6, '-', 2, 0, nimbo::kNoFailure},
        {6, ' ', 1, 6, nimbo::kNoFailure},
        {0, '-', 1, 0, nimbo::kStepOffList}, // not listed: from the gap it lies in
        {4, '+', 1, 6, nimbo::kNoFailure},
        {4, '-', 1, 3, nimbo::kNoFailure},
        {4, '+', 2, 9, nimbo::kNoFailure},
        {12, '+', 1, 9, nimbo::kStepOffList},
        {-3, '-', 1, 0, nimbo::kStepOffList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + c.direction + std::to_string(c.step));
        int16_t hour = c.from;
        nimbo::StepStatus status = nimbo::StepStatus::from_number(-1);
        SETFHR(c.direction, c.step, hour, status);
        EXPECT_EQ(hour, c.to);
        EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(nimbo::FHRBLK.NTIM, 4);

    // An hour listed twice steps from its later position.
    write_list("CURRTIM.DSP", {"   0", "   6", "   6", "  12", "  18"});
    int16_t hour = 6;
    nimbo::StepStatus status = nimbo::StepStatus::from_number(-1);
    SETFHR('+', 1, hour, status);
    EXPECT_EQ(hour, 12);
    hour = 6;
    // From the second 6, two steps back pass the first 6 and land on 0. From the first 6 they
    // would run off the list.
    SETFHR('-', 2, hour, status);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(nimbo::FHRBLK.NTIM, 5);

    // A time section on display keeps the hour count it was set up with.
    nimbo::MODBLK.tsect_size = 3;
    nimbo::FHRBLK.NTIM = 3;
    // The hour is still 0 from the step back above and moves to 6, although NTIM stays below the
    // five entries in the file.
    SETFHR('+', 1, hour, status);
    EXPECT_EQ(hour, 6);
    EXPECT_EQ(nimbo::FHRBLK.NTIM, 3);
}

TEST_F(Stepping, HourListsThatCannotBeUsed) {
    int16_t hour = 6;
    nimbo::StepStatus status = nimbo::StepStatus::from_number(-1);
    SETFHR('+', 1, hour, status); // no list: nothing changes, no message
    EXPECT_EQ(hour, 6);
    EXPECT_EQ(status, nimbo::StepStatus::from_number(-1));
    // Text that is no number is logged, unlike a missing file, and the hour is kept.
    write_list("CURRTIM.DSP", {"????"});
    SETFHR('+', 1, hour, status);
    EXPECT_EQ(hour, 6);
    EXPECT_TRUE(nimbo::runlog::captured_contains("ERROR READING PARMETERS FROM LVTM"));
}

TEST_F(Stepping, Levels) {
    write_list("CURRLEV.DSP", {" 500", " SFC", "1000", " 850", "  2M", "H030"});
    struct Case {
        const char* from;
        char direction;
        int16_t step;
        bool hybrid;
        const char* to;
        nimbo::StepStatus status;
    };
    // Listed levels move through the sorted list, with + towards lower pressure. Under the hybrid
    // flag 850 moves by 25 instead, and 1050 and 75 are the ends. I, S and H levels move by 5,
    // even when the count passed is 7; I995 stays, as 1000 would need a fourth digit.
    const Case cases[] = {
        {" 850", '+', 1, false, " 500", nimbo::kNoFailure},
        {" 850", '-', 1, false, "1000", nimbo::kNoFailure},
        {" SFC", '-', 1, false, " SFC", nimbo::kStepOffList},
        {" 500", '+', 1, false, " 500", nimbo::kStepOffList},
        {" 850", '+', 1, true, " 825", nimbo::kNoFailure},
        {"1050", '-', 1, true, "1050", nimbo::kStepOffList},
        {"  75", '+', 1, true, "  75", nimbo::kStepOffList},
        {"I300", '+', 7, false, "I305", nimbo::kNoFailure},
        {"I300", '-', 1, false, "I295", nimbo::kNoFailure},
        {"S982", '+', 1, false, "S987", nimbo::kNoFailure},
        {"H095", '+', 1, false, "H100", nimbo::kNoFailure},
        {"H005", '-', 1, false, "H000", nimbo::kNoFailure},
        {"H000", '-', 1, false, "H000", nimbo::kStepOffList},
        {"I995", '+', 1, false, "I995", nimbo::kStepOffList},
        {"P+15", '+', 1, false, "P+15", nimbo::kStepOffList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + c.direction + (c.hybrid ? " hybrid" : ""));
        nimbo::HYBFLG = c.hybrid;
        C4 level(c.from);
        nimbo::StepStatus status = nimbo::StepStatus::from_number(-1);
        SETLVL(c.direction, c.step, level, status);
        EXPECT_EQ(level, C4(c.to));
        EXPECT_EQ(status, c.status);
    }
    // The file order 500, SFC, 1000, 850 becomes SFC, 1000, 850, 500: surface first, then falling
    // pressure. 2M and H030 are not among these four.
    EXPECT_EQ(nimbo::LVLBLK.PLVL[0], C4(" SFC"));
    EXPECT_EQ(nimbo::LVLBLK.PLVL[3], C4(" 500"));
}

TEST_F(Stepping, MissingLevelList) {
    C4 level(" 850");
    nimbo::StepStatus status = nimbo::StepStatus::from_number(-1);
    SETLVL('+', 1, level, status);
    EXPECT_EQ(level, C4(" 850"));
    EXPECT_EQ(status, nimbo::StepStatus::from_number(-1));
    // A missing level list is logged, where a missing hour list is silent.
    EXPECT_TRUE(nimbo::runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
}

} // namespace

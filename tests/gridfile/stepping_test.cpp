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
        int32_t status;
    };
    const Case cases[] = {
        {6, '+', 1, 9, 0},  {6, '+', 2, 9, 2}, {6, '-', 3, 0, 2}, {6, '-', 2, 0, 0},
        {6, ' ', 1, 6, 0},  {0, '-', 1, 0, 2}, // not listed: from the gap it lies in
        {4, '+', 1, 6, 0},  {4, '-', 1, 3, 0}, {4, '+', 2, 9, 0}, {12, '+', 1, 9, 2},
        {-3, '-', 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + c.direction + std::to_string(c.step));
        int16_t hour = c.from;
        int32_t status = -1;
        SETFHR(c.direction, c.step, hour, status);
        EXPECT_EQ(hour, c.to);
        EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(nimbo::FHRBLK.NTIM, 4);

    // An hour listed twice steps from its later position.
    write_list("CURRTIM.DSP", {"   0", "   6", "   6", "  12", "  18"});
    int16_t hour = 6;
    int32_t status = -1;
    SETFHR('+', 1, hour, status);
    EXPECT_EQ(hour, 12);
    hour = 6;
    SETFHR('-', 2, hour, status);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(nimbo::FHRBLK.NTIM, 5);

    // A time section on display keeps the hour count it was set up with.
    nimbo::MODBLK.tsect_size = 3;
    nimbo::FHRBLK.NTIM = 3;
    SETFHR('+', 1, hour, status);
    EXPECT_EQ(hour, 6);
    EXPECT_EQ(nimbo::FHRBLK.NTIM, 3);
}

TEST_F(Stepping, HourListsThatCannotBeUsed) {
    int16_t hour = 6;
    int32_t status = -1;
    SETFHR('+', 1, hour, status); // no list: nothing changes, no message
    EXPECT_EQ(hour, 6);
    EXPECT_EQ(status, -1);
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
        int32_t status;
    };
    const Case cases[] = {
        {" 850", '+', 1, false, " 500", 0}, {" 850", '-', 1, false, "1000", 0},
        {" SFC", '-', 1, false, " SFC", 2}, {" 500", '+', 1, false, " 500", 2},
        {" 850", '+', 1, true, " 825", 0},  {"1050", '-', 1, true, "1050", 2},
        {"  75", '+', 1, true, "  75", 2},  {"I300", '+', 7, false, "I305", 0},
        {"I300", '-', 1, false, "I295", 0}, {"S982", '+', 1, false, "S987", 0},
        {"H095", '+', 1, false, "H100", 0}, {"H005", '-', 1, false, "H000", 0},
        {"H000", '-', 1, false, "H000", 2}, {"I995", '+', 1, false, "I995", 2},
        {"P+15", '+', 1, false, "P+15", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + c.direction + (c.hybrid ? " hybrid" : ""));
        nimbo::HYBFLG = c.hybrid;
        C4 level(c.from);
        int32_t status = -1;
        SETLVL(c.direction, c.step, level, status);
        EXPECT_EQ(level, C4(c.to));
        EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(nimbo::LVLBLK.PLVL[0], C4(" SFC"));
    EXPECT_EQ(nimbo::LVLBLK.PLVL[3], C4(" 500"));
}

TEST_F(Stepping, MissingLevelList) {
    C4 level(" 850");
    int32_t status = -1;
    SETLVL('+', 1, level, status);
    EXPECT_EQ(level, C4(" 850"));
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(nimbo::runlog::captured_contains(" ****ERROR OPENING CURRLEV.DSP"));
}

} // namespace

#include <array>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

#include "gridfile/named_levels.h"
#include "gridfile/statuses.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class NamedLevelsTest : public nimbo::testing::NimboTest {
  protected:
    int32_t read(int32_t mode, const std::string& text) {
        std::istringstream in(text);
        nimbo::ListLineStatus status = nimbo::ListLineStatus::from_number(-99);
        RDPLTM(mode, in, nplvl, levels, ntim, hours, tinc, status);
        return status.number(); // the number the start-up's message gives
    }
    int16_t nplvl = -7, ntim = -7, tinc = -7;
    std::vector<C4> levels = std::vector<C4>(1000, C4("XXXX"));
    std::array<int16_t, 19> hours{};
};

// The hour line: count, 19 hours of four characters, increment.
std::string hour_line(int count, std::initializer_list<int> hs, int inc) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", count);
    std::string s = buf;
    int k = 0;
    for (int h : hs) {
        std::snprintf(buf, sizeof buf, "%4d", h);
        s += buf;
        ++k;
    }
    s += std::string(static_cast<std::size_t>(4 * (19 - k)), ' ');
    std::snprintf(buf, sizeof buf, "%2d", inc);
    return s + buf + "\n";
}

} // namespace

TEST_F(NamedLevelsTest, LevelNamesBlankMeansSurface) {
    EXPECT_EQ(read(1, " 3 850 700    \n"), 0);
    EXPECT_EQ(nplvl, 3);
    EXPECT_EQ(levels[0], " 850");
    EXPECT_EQ(levels[1], " 700");
    EXPECT_EQ(levels[2], " SFC");
    EXPECT_EQ(levels[3], "    "); // the rest is blanked
    EXPECT_EQ(ntim, -7);          // mode 1 reads no hour line
    EXPECT_TRUE(runlog::captured_contains("NPLVL,PLVL="));

    EXPECT_EQ(read(1, " 4B015 SFC0000abcd\n"), 0);
    EXPECT_EQ(levels[0], "B015");
    EXPECT_EQ(levels[1], " SFC");
    EXPECT_EQ(levels[2], " SFC"); // "0000" and lower case name no level
    EXPECT_EQ(levels[3], " SFC");
}

TEST_F(NamedLevelsTest, HourLineAndModes) {
    EXPECT_EQ(read(3, " 1 500\n" + hour_line(3, {0, 6, 12}, 0)), 0);
    EXPECT_EQ(ntim, 3);
    EXPECT_EQ(tinc, 1); // an increment below 2 becomes 1
    EXPECT_EQ(hours[2], 12);

    levels[0] = "KEEP";
    nplvl = 42;
    EXPECT_EQ(read(2, hour_line(2, {24, 48}, 6)), 0);
    EXPECT_EQ(levels[0], "KEEP"); // mode 2 leaves the levels
    EXPECT_EQ(nplvl, 42);
    EXPECT_EQ(tinc, 6);
    EXPECT_EQ(hours[1], 48);
}

TEST_F(NamedLevelsTest, EndOfFileAndReadErrors) {
    EXPECT_EQ(read(1, ""), -1);
    EXPECT_EQ(levels[0], "    ");
    EXPECT_EQ(read(3, " 1 500\n"), -1); // the hour line is missing

    EXPECT_GT(read(1, "20 850 700\n 850\n"), 0); // more than one line holds
    EXPECT_TRUE(runlog::captured_contains("rdpltm: FILE READ ERROR..."));
    EXPECT_GT(read(2, " 2  ab  12\n"), 0);
    // A count above the 19 hours the list holds is cut to them.
    EXPECT_EQ(read(2, hour_line(25, {1, 2, 3}, 1)), 0);
    EXPECT_EQ(ntim, 19);
}

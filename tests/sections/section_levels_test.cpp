/*
 * Checks how the list of levels for a section is built into the shared LVLBLK record. The source
 * number in LVLBLK.LVLSRC must be set before build_section_levels is called; it selects a built-in
 * list, the levels of the open data file, a preset list or a user's level file. The result is read
 * back from LVLBLK as codes of four characters and, for the built-in lists, as numbers too. Files
 * are written into the test folder first, because the build reads them at the time of the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/runlog.h"
#include "sections/records.h"
#include "sections/section_levels.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class SectionLevelList : public nimbo::testing::NimboTest {
  protected:
    static std::vector<std::string> levels() {
        std::vector<std::string> out;
        // Only the first NPLVL entries belong to the current list; those behind it may be left
        // from a longer one.
        for (int k = 0; k < LVLBLK.NPLVL; ++k)
            out.push_back(LVLBLK.PLVL[k].str());
        return out;
    }
    // CURRLEV.DSP: one four-character code a record.
    void write_file_levels(const std::vector<int>& hpa) const {
        std::string text;
        for (int p : hpa) {
            std::string code = std::to_string(p);
            // Right-aligns each code, so 925 becomes " 925". A pressure of five digits would make
            // the unsigned subtraction wrap round and the string constructor throw.
            text += std::string(4 - code.size(), ' ') + code;
        }
        folder_.write("CURRLEV.DSP", text);
    }
};

// The pressures from 1000 down to 100 in steps of 50, used when the file has too many levels of
// its own.
const std::vector<std::string> kFixed19 = {"1000", " 950", " 900", " 850", " 800", " 750", " 700",
                                           " 650", " 600", " 550", " 500", " 450", " 400", " 350",
                                           " 300", " 250", " 200", " 150", " 100"};

} // namespace

TEST_F(SectionLevelList, BuiltInListsAreNeverShortened) {
    struct Case {
        int16_t source;
        bool tall;
        int count;
        std::string first, second, last;
        float first_value, last_value;
    };
    const Case cases[] = {
        {3, false, 17, "I270", "I280", "I430", 270, 430},
        {4, false, 12, "H020", "H040", "H240", 2, 24},
        {4, true, 14, "H005", "H050", "H650", 0.5f, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        LVLBLK.LVLSRC = c.source;
        LVLBLK.tall_heights = c.tall;
        EXPECT_EQ(build_section_levels(C4(), true), SectionLevels::kBuilt);
        const auto got = levels();
        ASSERT_EQ(static_cast<int>(got.size()), c.count);
        EXPECT_EQ(got[0], c.first);
        EXPECT_EQ(got[1], c.second);
        EXPECT_EQ(got.back(), c.last);
        EXPECT_FLOAT_EQ(LVLBLK.PLVAL[0], c.first_value);
        EXPECT_FLOAT_EQ(LVLBLK.PLVAL[c.count - 1], c.last_value);
    }
}

TEST_F(SectionLevelList, FileLevelsKeepHundredHectopascalsAndMore) {
    LVLBLK.LVLSRC = 2;
    // 70 and 50 lie above the 100 hPa limit and drop out, which leaves ten of the twelve levels;
    // 100 itself stays.
    write_file_levels({1000, 925, 850, 700, 500, 300, 250, 200, 150, 100, 70, 50});
    EXPECT_EQ(build_section_levels(C4(), true), SectionLevels::kBuilt);
    EXPECT_EQ(levels(), (std::vector<std::string>{"1000", " 925", " 850", " 700", " 500", " 300",
                                                  " 250", " 200", " 150", " 100"}));

    // 26 levels, 24 of them 100 hPa or more: the fixed list.
    write_file_levels({10,  50,  100, 150, 200, 250, 300, 350, 400, 450, 500, 550,  600,
                       650, 700, 750, 800, 825, 850, 875, 900, 925, 950, 975, 1000, 1013});
    EXPECT_EQ(build_section_levels(C4(), true), SectionLevels::kBuilt);
    EXPECT_EQ(levels(), kFixed19);
}

TEST_F(SectionLevelList, MissingFileLevelsWriteTheirLine) {
    LVLBLK.LVLSRC = 2;
    runlog::capture(true);
    // No CURRLEV.DSP has been written here, so the build has to report the failure in its result
    // as well as in the log.
    EXPECT_EQ(build_section_levels(C4(), true), SectionLevels::kNoFileLevels);
    EXPECT_TRUE(runlog::captured_contains("****ERROR OPENING CURRLEV.DSP"));
}

TEST_F(SectionLevelList, PresetAndLevelFileLists) {
    // The second line holds the count 3 and then fields of four characters: 1000, a blank one and
    // 500. The blank field comes out as the surface level, " SFC".
    folder_.write("USER\\INITGRID.SPC", " 500    1000   0   0   0   0   0\n"
                                        " 31000     500\n");
    LVLBLK.LVLSRC = 1;
    runlog::capture(true);
    EXPECT_EQ(build_section_levels(C4(), true), SectionLevels::kBuilt);
    EXPECT_EQ(levels(), (std::vector<std::string>{"1000", " SFC", " 500"}));
    EXPECT_TRUE(runlog::captured_contains("NPLVL,PLVL="));

    folder_.write("USER\\MINE.LVL", " 4 850 700 500 300\n");
    LVLBLK.LVLSRC = 10;
    EXPECT_EQ(build_section_levels(C4("MINE"), true), SectionLevels::kBuilt);
    EXPECT_EQ(levels(), (std::vector<std::string>{" 850", " 700", " 500", " 300"}));
    // A re-entered section keeps its own file name; a missing file keeps the list.
    EXPECT_EQ(build_section_levels(C4("NONE"), false), SectionLevels::kBuilt);
    // Still the four levels of MINE: with false the name NONE is not taken up at all, with true it
    // is looked for and not found.
    EXPECT_EQ(LVLBLK.NPLVL, 4);
    EXPECT_EQ(build_section_levels(C4("NONE"), true), SectionLevels::kBuilt);
    EXPECT_EQ(LVLBLK.NPLVL, 4);

    // One level cannot be contoured.
    folder_.write("USER\\SOLO.LVL", " 1 500\n");
    // The file is found and read this time, so its single level replaces the list and the build is
    // refused.
    EXPECT_EQ(build_section_levels(C4("SOLO"), true), SectionLevels::kTooFew);
}

// A preset list of six pressures takes every level the open file has
// between its bottom and top, bottom first; where that is more than a
// section holds (19), the file's levels closest to their neighbours go
// and the preset's stay.
TEST_F(SectionLevelList, PresetListTakesTheFilesLevelsInItsRange) {
    folder_.write("USER\\INITGRID.SPC", " 500 500 300  12   0  12   0   0\n"
                                        " 61000 850 700 500 300 250\n");
    LVLBLK.LVLSRC = 1;
    write_file_levels({1000, 975, 950, 925, 900, 850, 800, 750, 700, 650, 600,
                       550,  500, 450, 400, 350, 300, 250, 200, 150, 100});
    // The preset runs from 1000 to 250, so 200, 150 and 100 are left out. The remaining 18 levels
    // fit under the limit of 19 and none has to be thinned.
    EXPECT_EQ(build_section_levels(C4(), true), SectionLevels::kBuilt);
    EXPECT_EQ(levels(), (std::vector<std::string>{"1000", " 975", " 950", " 925", " 900", " 850",
                                                  " 800", " 750", " 700", " 650", " 600", " 550",
                                                  " 500", " 450", " 400", " 350", " 300", " 250"}));

    // Every 25 hPa: 31 levels in the range.
    std::vector<int> every25;
    for (int p = 1000; p >= 100; p -= 25)
        every25.push_back(p);
    // Twelve of the 31 levels must go. Which of the evenly spaced ones are dropped is not fixed
    // here, only that the six preset levels survive and the order holds.
    write_file_levels(every25);
    EXPECT_EQ(build_section_levels(C4(), true), SectionLevels::kBuilt);
    const auto got = levels();
    ASSERT_EQ(got.size(), 19u);
    for (const char* preset : {"1000", " 850", " 700", " 500", " 300", " 250"})
        EXPECT_NE(std::find(got.begin(), got.end(), preset), got.end()) << preset;
    // Strictly falling pressures also rule out a level that appears twice, for example once from
    // the preset and once from the file.
    for (std::size_t k = 1; k < got.size(); ++k)
        EXPECT_GT(std::stoi(got[k - 1]), std::stoi(got[k])) << k;
    EXPECT_EQ(got.front(), "1000");
    EXPECT_EQ(got.back(), " 250");
}

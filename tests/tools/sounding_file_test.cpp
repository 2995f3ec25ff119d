// The sounding text reader on each of its layouts, and on values no
// sounding can hold: a file with one is refused whole, naming its line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "sounding/records.h"
#include "soundings/sounding_file.h"
#include "support/fixtures.h"

namespace {

class SoundingFileTest : public nimbo::testing::NimboTest {
  protected:
    int load(const std::string& text, std::string* error = nullptr) {
        const auto file = folder_.path() / "sounding.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        nimbo::SNDBLK = {};
        return nimbo::tools::load_sounding(file, error);
    }
};

TEST_F(SoundingFileTest, LayoutsAreReadAndValuesOfNoNumberRefused) {
    EXPECT_EQ(load("1000,100,25,20,180,10\n850,1500,15,10,200,20\n"), 2);
    EXPECT_EQ(load("# p z t td dir spd\n959 345 22.2 19 160 18\n850 1397 17 12.5 195 38\n"), 2);
    EXPECT_EQ(load("1000 30 20\n900 22 15\n800 14 5\n"), 3);
    EXPECT_EQ(nimbo::SNDBLK.levels[2][1], -9999.0f); // no heights in a profile

    for (const char* bad : {"nan", "-inf", "1e39", "NAN"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_EQ(load(std::string("# p z t td dir spd\n1000 100 25 20 180 10\n850 1500 ") + bad +
                           " 10 200 20\n",
                       &error),
                  -1);
        EXPECT_NE(error.find("line 3 holds a value that is no finite number"), std::string::npos)
            << error;
    }
}

// A level whose pressure is no pressure is left out and named; a table
// whose lines change their count of numbers, or hold a count no level has,
// is refused naming the line.
TEST_F(SoundingFileTest, LevelsWithoutAPressureAreLeftOutAndCutTablesRefused) {
    const std::string table = "1000 100 25 20 180 10\n";
    std::vector<std::string> left_out;
    const auto file = folder_.path() / "sounding.txt";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << table + "1E30 900 20 15 190 15\n0 950 19 14 190 15\n850 1500 15 10 200 20\n";
    EXPECT_EQ(nimbo::tools::load_sounding(file, nullptr, &left_out), 2);
    EXPECT_EQ(nimbo::SNDBLK.levels[1][0], 850.0f);
    ASSERT_EQ(left_out.size(), 2u);
    EXPECT_NE(left_out[0].find("line 2: the pressure 1e+30 is no pressure of a level"),
              std::string::npos)
        << left_out[0];
    EXPECT_NE(left_out[1].find("line 3: the pressure 0 is no pressure"), std::string::npos);

    for (const auto& [text, said] : std::vector<std::pair<std::string, std::string>>{
             {table + "850 1500 15\n", "line 2 holds 3 numbers, where the lines before it hold 6"},
             {table + "850 1500 15 10\n", "line 2 holds 4 numbers: a level is six numbers"},
             {table + "850 1500 15 1O 200 20\n", "line 2 holds \"1O\", no number"},
             {"\nSNPARM = PRES;TMPC\n971.60 7.14 5.99\n", "line 2 names the parameters of a "
                                                          "BUFKIT profile file"}}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(load(text, &error), -1);
        EXPECT_NE(error.find(said), std::string::npos) << error;
    }
}

} // namespace

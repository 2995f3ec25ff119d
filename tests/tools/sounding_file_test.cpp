// The sounding text reader on each of its layouts, and on values no
// sounding can hold: a file with one is refused whole, naming its line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

} // namespace

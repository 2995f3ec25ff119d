/*
 * Checks the text file that stores a section between uses, from the splitting of one line into
 * items up to whole records written and read back. The reader returns how many leading records
 * were good and leaves the fields of the others as the caller had them, so callers can preset
 * defaults.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sections/section_file.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class SectionFile : public nimbo::testing::NimboTest {};

} // namespace

TEST_F(SectionFile, ListRecordsSplitValuesAndQuotedTexts) {
    // A doubled quote inside quotes stands for one quote, and blanks inside quotes are kept. The
    // second line fails for its unclosed text, and the third call fails because the input has
    // ended.
    std::istringstream in("  40.5, -100 'O''K' 'A B '\n'unclosed\n");
    std::vector<std::string> items;
    ASSERT_TRUE(read_list_record(in, items));
    EXPECT_EQ(items, (std::vector<std::string>{"40.5", "-100", "O'K", "A B "}));
    EXPECT_FALSE(read_list_record(in, items));
    EXPECT_FALSE(read_list_record(in, items));
    std::vector<float> v;
    EXPECT_TRUE(list_reals({"40.5", "+7", "1E2"}, v));
    EXPECT_EQ(v, (std::vector<float>{40.5f, 7.0f, 100.0f}));
    // Trailing characters make the number invalid; 40.5 is not salvaged from 40.5x.
    EXPECT_FALSE(list_reals({"40.5x"}, v));
}

TEST_F(SectionFile, SectionRecordRoundTripsAndKeepsUnreadFields) {
    SectionRecord r;
    r.lat1 = 40.0f, r.lon1 = 100.3f, r.lat2 = 35.0f, r.lon2 = -80.25f;
    r.level_source = 10, r.levels = 19;
    // The quote in DEN' forces the writer to double it, otherwise the text would not close where
    // it should on reading.
    r.level_word = "MINE", r.left_station = "OMA", r.right_station = "DEN'";
    ASSERT_TRUE(write_section_record("XSCT.INF", r));
    SectionRecord back;
    EXPECT_EQ(read_section_record("XSCT.INF", back), 3);
    EXPECT_EQ(back.lat1, 40.0f);
    // Exact equality on 100.3 needs enough digits in the file to restore the same float.
    EXPECT_EQ(back.lon1, 100.3f);
    EXPECT_EQ(back.lon2, -80.25f);
    EXPECT_EQ(back.level_source, 10);
    EXPECT_EQ(back.levels, 19);
    EXPECT_EQ(back.level_word.str(), "MINE");
    EXPECT_EQ(back.left_station.str(), "OMA ");
    EXPECT_EQ(back.right_station.str(), "DEN'");

    struct Case {
        const char* text;
        int32_t records;
    };
    const Case cases[] = {
        {"", 0},
        {"40 100 35\n", 0},              // short record 1
        {"40 1O0 35 80\n2 19 'X'\n", 0}, // unreadable number
        {"41 101 36 81\n", 1},           // records 2 and 3 missing
        {"41 101 36 81\n2 x 'X'\n", 1},
        {"41 101 36 81\n2 12 'LV'\n", 2},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that values left by one text cannot pass as kept fields
        // in the next.
        SectionRecord kept = back;
        folder_.write("XSCT.INF", c.text);
        EXPECT_EQ(read_section_record("XSCT.INF", kept), c.records) << c.text;
        EXPECT_EQ(kept.lat1, c.records > 0 ? 41.0f : 40.0f) << c.text;
        // A record is taken whole or not at all: with "2 x 'X'" the first item is fine, but levels
        // stays 19.
        EXPECT_EQ(kept.levels, c.records > 1 ? 12 : 19) << c.text;
        EXPECT_EQ(kept.left_station.str(), "OMA ") << c.text;
    }
    EXPECT_EQ(read_section_record("NONE.INF", back), 0);
}

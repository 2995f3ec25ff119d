/*
 * Checks the three routines that sort a list of level codes into a column for display, from the
 * ground upwards. ORDERLEVELSFC gives the surface and the pressure levels, ORDERLEVELNONBL the
 * pressure levels alone together with their numeric values, and ORDERLEVEL puts the B layers
 * between the surface and the pressure levels and reports how many entries belong to that lower
 * part. The tests pass the same list to more than one routine and reuse the outputs, so leftovers
 * from an earlier call would be noticed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fortran_format.h"
#include "gridfile/levelorder.h"
#include "support/fixtures.h"

using nimbo::C4;
using nimbo::LevelColumn;
using nimbo::LevelValues;

namespace {

// The iterator pair builds one C4 from each literal. Codes are four characters wide, so pressures
// below 1000 need their leading blanks.
std::vector<C4> codes(std::initializer_list<const char*> l) {
    return {l.begin(), l.end()};
}

// Returns the first count entries as text and checks that the rest of the column is blank, which
// catches entries left over from a longer earlier result. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
std::vector<std::string> column(const LevelColumn& c, int32_t count) {
    std::vector<std::string> out;
    for (int32_t k = 0; k < count; ++k)
        out.push_back(c[static_cast<std::size_t>(k)].str());
    for (std::size_t k = static_cast<std::size_t>(count); k < c.size(); ++k)
        EXPECT_TRUE(c[k].blank()) << "entry " << k + 1 << " not blank";
    return out;
}

class LevelOrder : public nimbo::testing::NimboTest {
  protected:
    LevelColumn out;
    LevelValues values;
    // Both start at -1 because 0 is a valid result for either.
    int32_t count = -1, nsfcbl = -1;
};

TEST_F(LevelOrder, MixedListGivesEachColumn) {
    const auto list = codes({" 500", "1000", " SFC", " 850", "  2M", "B015", "H030"});
    const int32_t n = static_cast<int32_t>(list.size());
    // A marker value: it shows below that the first routine leaves the values alone.
    values.fill(7);
    ORDERLEVELSFC(list, n, out, values, count, nsfcbl);
    EXPECT_EQ(column(out, count), (std::vector<std::string>{" SFC", "1000", " 850", " 500"}));
    EXPECT_EQ(nsfcbl, 0);
    EXPECT_EQ(values[0], 7); // not written

    ORDERLEVELNONBL(list, n, out, values, count, nsfcbl);
    EXPECT_EQ(column(out, count), (std::vector<std::string>{"1000", " 850", " 500"}));
    EXPECT_EQ(values[0], 1000);
    EXPECT_EQ(values[1], 850);
    EXPECT_EQ(values[2], 500);
    EXPECT_EQ(values[3], 0);
    EXPECT_EQ(nsfcbl, 0);

    ORDERLEVEL(list, n, out, count, nsfcbl);
    EXPECT_EQ(column(out, count),
              (std::vector<std::string>{" SFC", "B015", "1000", " 850", " 500"}));
    // The surface and B015 make 2. The 2M and H030 codes appear in none of the three columns.
    EXPECT_EQ(nsfcbl, 2);
}

TEST_F(LevelOrder, RangesDuplicatesAndOddCodes) {
    // Above 1000 hPa never enters; 5 hPa only the surface column; doubles
    // stay next to each other; other kinds and unreadable codes are dropped.
    const auto list = codes({"1013", "   5", " SFC", " 850", "1050", " SFC", "0850", "T300", " 300",
                             "TROP", "B128", "B030", "B 30", "I300", "A 85", " MSL"});
    const int32_t n = static_cast<int32_t>(list.size());
    // "0850" comes out as " 850", so codes are compared and written by their number and not by
    // their spelling.
    ORDERLEVELSFC(list, n, out, values, count, nsfcbl);
    EXPECT_EQ(column(out, count),
              (std::vector<std::string>{" SFC", " SFC", " 850", " 850", " 300", "   5"}));
    ORDERLEVELNONBL(list, n, out, values, count, nsfcbl);
    EXPECT_EQ(column(out, count), (std::vector<std::string>{" 850", " 850", " 300"}));
    ORDERLEVEL(list, n, out, count, nsfcbl);
    EXPECT_EQ(column(out, count), (std::vector<std::string>{" SFC", " SFC", "B030", "B030", "B128",
                                                            " 850", " 850", " 300"}));
    // The surface counts once although it stands twice: 1 plus B030, B030 and B128 makes 4, one
    // less than the five entries ahead of the first pressure level.
    EXPECT_EQ(nsfcbl, 1 + 3);

    ORDERLEVEL({}, 0, out, count, nsfcbl);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(nsfcbl, 0);
    // Called for its check alone: with a count of 0 it expects the whole column to be blank.
    column(out, count);
}

TEST_F(LevelOrder, SectionDisplayKeepsTheLowest24RoundLevels) {
    // 30 levels: 26 with 0 or 5 as third character (1000 to 100 by 50, 50 to
    // 56) and four without.
    std::vector<C4> list;
    // 19 levels, each with 0 or 5 as third character: " 950" has 5 there, while " 975" has 7.
    for (int32_t p = 1000; p >= 100; p -= 50)
        list.emplace_back(nimbo::fmt_i(p, 4));
    for (int32_t p = 50; p <= 56; ++p)
        list.emplace_back(nimbo::fmt_i(p, 4));
    for (const char* odd : {" 975", " 925", " 875", "  30"})
        list.emplace_back(odd);
    ASSERT_EQ(list.size(), 30u);

    // This display kind turns on both the third-character test and the limit of 24; with kind 1
    // below, all 30 levels stay.
    nimbo::MODBLK.display_kind = 2;
    ORDERLEVELNONBL(list, 30, out, values, count, nsfcbl);
    ASSERT_EQ(count, 24);
    EXPECT_EQ(out[0].str(), "1000");
    // The 19 levels from 1000 to 100 fill entries 0 to 18, and 56, 55, 54, 53 and 52 follow in 19
    // to 23.
    EXPECT_EQ(out[18].str(), " 100");
    EXPECT_EQ(out[23].str(), "  52"); // 51 and 50 are cut
    EXPECT_EQ(values[23], 52);
    for (int32_t k = 0; k < count; ++k)
        EXPECT_TRUE(out[static_cast<std::size_t>(k)][2] == '0' ||
                    out[static_cast<std::size_t>(k)][2] == '5');

    nimbo::MODBLK.display_kind = 1;
    ORDERLEVELNONBL(list, 30, out, values, count, nsfcbl);
    EXPECT_EQ(count, 30);
}

TEST_F(LevelOrder, ListLongerThanTheColumnIsCut) {
    std::vector<C4> list(1200, C4(" SFC"));
    ORDERLEVELSFC(list, 1200, out, values, count, nsfcbl);
    // The column ends at 1000 entries, so the other 200 are dropped and the count says what was
    // stored.
    EXPECT_EQ(count, 1000);
}

} // namespace

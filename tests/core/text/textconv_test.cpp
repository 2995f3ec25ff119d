/*
 * Runs the text routines on short literal strings and compares the letter values, level numbers,
 * split items, word positions or match results that come back. The fixture's constructor calls
 * LBINIT ahead of each test body. The letter values checked first also explain the sums expected
 * of the level codes in the next test. The splitting tests read a status character or a flag
 * beside the text, since the output is filled in even when the input does not fit.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/text/textconv.h"
#include "kit/runlog.h"
#include "planview/label_files.h"
#include "support/fixtures.h"

namespace {

using nimbo::runlog::captured_contains;

struct TextConvTest : nimbo::testing::NimboTest {
    TextConvTest() { LBINIT(); }
};

TEST_F(TextConvTest, CodeSplittersGiveLetterValues) {
    nimbo::C4 chars;
    int16_t v[4];
    CCHSUB("B030", chars, v);
    EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{12, 0, 3, 0}));
    EXPECT_EQ(chars, "B030");
    ICHSUB("B030", chars, v);
    EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{11, 0, 3, 0}));
    // Lower-case b, the blank and the hyphen each give 9999. Z gives 36 because this routine
    // counts from A = 11, where ICHSUB counts from A = 10.
    CCHSUB("bZ -", chars, v);
    EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{9999, 36, 9999, 9999}));

    nimbo::C8 chars8;
    int16_t v8[8];
    // The leading blanks are dropped first, so A lands in v8[0]; it counts 10 here, as in ICHSUB.
    CCHSUB8("  A9", chars8, v8);
    EXPECT_EQ(chars8, "A9");
    EXPECT_EQ(std::vector<int16_t>(v8, v8 + 3), (std::vector<int16_t>{10, 9, 9999}));

    nimbo::C10 chars10;
    int16_t v10[10];
    CCHSUB10("Z1", chars10, v10);
    EXPECT_EQ(std::vector<int16_t>(v10, v10 + 2), (std::vector<int16_t>{36, 1}));
}

TEST_F(TextConvTest, FlplvlReadsNumericLevelCodes) {
    // Columns weigh 1000, 100, 10 and 1, a blank adding 0. With CCHSUB's values " SFC" is 29*100 +
    // 16*10 + 13 = 3073. The codes with a letter in the first column give 9.9e31 instead.
    const std::vector<std::pair<const char*, float>> cases = {
        {" 850", 850},     {"1000", 1000},    {"  10", 10},
        {"    ", 0},       {" SFC", 3073}, // letters add their values
        {"B015", 9.9e31f}, {"TROP", 9.9e31f},
    };
    for (const auto& [code, value] : cases) {
        float r = 0;
        FLPLVL(code, r);
        EXPECT_FLOAT_EQ(r, value) << code;
    }
}

TEST_F(TextConvTest, Parse1SplitsFixedWidthItems) {
    struct Case {
        std::string line;
        int16_t count, width;
        char status;
        std::string items;
    };
    // Status 1 is an item cut to the width, 2 too few items, 3 too many; 4 is 1 with 2, and 5 is 1
    // with 3. An empty item between commas still takes its place, as blanks.
    const std::vector<Case> cases = {
        {"ANALYSIS,H GUESS,UTC", 3, 10, '0', "ANALYSIS  H GUESS   UTC       "},
        {"ANALYSIS,H GUESS,UTC", 2, 10, '3', "ANALYSIS  H GUESS   "},
        {"  A,  B ,C  ", 3, 3, '0', "A  B  C  "},
        {"A,B", 3, 2, '2', "A B   "},
        {"ABC,B", 2, 2, '1', "ABB "},
        {"ABC", 2, 2, '4', "AB  "},
        {"ABC,B,C", 2, 2, '5', "ABB "},
        {"A,,C", 3, 1, '0', "A C"},
        {"   ", 1, 4, '0', "    "},
        {"   ", 2, 1, '2', "  "},
    };
    for (const auto& c : cases) {
        // The # fill would show any position PARSE1 leaves unwritten.
        std::string items(static_cast<std::size_t>(c.count * c.width), '#');
        char status = '?';
        PARSE1(c.line, static_cast<int32_t>(c.line.size()), c.count, c.width, items, status);
        EXPECT_EQ(status, c.status) << c.line << " / " << c.count;
        EXPECT_EQ(items, c.items) << c.line << " / " << c.count;
    }
    // Only the given length is scanned.
    std::string items(4, '#');
    char status = '?';
    PARSE1("A,B,C", 3, 2, 2, items, status);
    EXPECT_EQ(status, '0');
    EXPECT_EQ(items, "A B ");
}

TEST_F(TextConvTest, Parse1ReportsErrorsThroughTheMessageLine) {
    std::string items(2, ' ');
    char status = '?';
    PARSE1("TOO,MANY", 8, 1, 2, items, status);
    EXPECT_EQ(status, '5');
    EXPECT_TRUE(captured_contains("Error in PARSE1:  Item too long Too many items MSG=TOO,MANY"));
}


TEST_F(TextConvTest, SubstrWalksWords) {
    std::string text = "  ab cde   f  ";
    int16_t start = 0, end = 0, flag = -1;
    std::vector<std::tuple<int16_t, int16_t, int16_t>> got;
    while (true) {
        // Positions count from 1 and include both ends. Flag 1 marks the last word, 2 that none is
        // left.
        SUBSTR(text, start, end, flag);
        if (flag == 2) break;
        got.emplace_back(start, end, flag);
        if (flag == 1) break;
        start = static_cast<int16_t>(end + 1);
    }
    EXPECT_EQ(got, (std::vector<std::tuple<int16_t, int16_t, int16_t>>{
                       {3, 4, 0}, {6, 8, 0}, {12, 12, 1}}));
    EXPECT_EQ(text, "  AB CDE   F  ");
    start = 13;
    SUBSTR(text, start, end, flag);
    EXPECT_EQ(flag, 2);
}

TEST_F(TextConvTest, StrncmpComparesTheNamePackedInARealWord) {
    float lcc, ced;
    std::memcpy(&lcc, "LCC ", 4);
    std::memcpy(&ced, "CED\0", 4);
    EXPECT_EQ(STRNCMP(lcc, "LCC", 3), 0);
    // A length beyond both names still matches: the packed word's trailing blank does not count.
    EXPECT_EQ(STRNCMP(lcc, "LCC", 12), 0);
    EXPECT_EQ(STRNCMP(lcc, "MER", 3), -1);
    EXPECT_EQ(STRNCMP(lcc, "CED", 3), 1);
    EXPECT_EQ(STRNCMP(ced, "CED", 4), 0);
}

TEST_F(TextConvTest, SmallLookupsAndUpperCase) {
    const nimbo::C2 table[] = {"AB", "CD", "EF"};
    EXPECT_EQ(IDICTL("CD", table, 3), 2);
    // EF is the third entry, outside the two searched, hence 0.
    EXPECT_EQ(IDICTL("EF", table, 2), 0);

    nimbo::C10 words[] = {"open", "fhr+1", "keep"};
    UPRCAS(words, 2);
    EXPECT_EQ(words[0], "OPEN");
    EXPECT_EQ(words[1], "FHR+1");
    EXPECT_EQ(words[2], "keep");

    std::string text = "abc";
    UPRCS1(text, 2);
    EXPECT_EQ(text, "ABc");
    UPRCS1(text, 99);
    EXPECT_EQ(text, "ABC");
}

} // namespace

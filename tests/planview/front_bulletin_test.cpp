// The token reader of the front bulletins, the form test and the readers,
// on bulletins written from the coded form by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "planview/front_bulletin.h"
#include "planview/front_tokens.h"
#include "planview/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

using FrontTokens = testing::NimboTest;

// Runs one line through MCTOKN with room for 64 tokens and returns the tokens without their
// padding. count starts at -1, so if the call left it unset the loop would not run and the list
// would be empty.
std::vector<std::string> split(const std::string& line) {
    std::vector<FrontToken> tokens(64);
    int32_t count = -1;
    MCTOKN(line, 64, count, tokens);
    std::vector<std::string> out;
    for (int32_t k = 0; k < count; ++k)
        out.push_back(tokens[static_cast<std::size_t>(k)].trimmed());
    return out;
}

TEST_F(FrontTokens, LinesSplitIntoTokens) {
    using V = std::vector<std::string>;
    // A comma or equals sign after a word marks that word with a leading "=", so "A,B=C" gives
    // "=A", "=B" and "C". A lone X becomes ":", a semicolon ends the line, and a plain word is cut
    // at 12 characters with its rest dropped. Quoted text keeps its opening mark, which counts
    // towards the 12, and runs on into a further token. Text in braces comes after the other
    // tokens with a quote mark in front; inner braces stay, and a missing closing brace ends at
    // the line's end.
    const struct {
        std::string line;
        V tokens;
    } cases[] = {
        {"COLD  WK 40100", {"COLD", "WK", "40100"}},
        {"A,B=C", {"=A", "=B", "C"}},
        {"KEY = VALUE", {"=KEY", "VALUE"}},
        {"X Y XX", {":", "Y", "XX"}},
        {"A;B C", {"A"}},
        {"ABCDEFGHIJKLMNOP Q", {"ABCDEFGHIJKL", "Q"}},
        {"A \"quoted text here", {"A", "\"quoted text", " here"}},
        {"A {B {C} D} E", {"A", "E", "\"B {C} D"}},
        {"A {open brace", {"A", "\"open brace"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.line), c.tokens) << c.line;

    // Seventy numbers, 0 to 69, are more than the 64 slots: the surplus is dropped from the end,
    // so the last token kept is "63".
    std::string many;
    for (int k = 0; k < 70; ++k)
        many += std::to_string(k) + " ";
    const V kept = split(many);
    ASSERT_EQ(kept.size(), 64u);
    EXPECT_EQ(kept.back(), "63");
}

TEST_F(FrontTokens, NumbersOfTokens) {
    // n is how many characters are read: "39103" with n = 2 gives 39. Fractions are cut and not
    // rounded, so 25E-1, which is 2.5, gives 2. Blanks around the digits do no harm, but a stray
    // character, a second point, an exponent without digits or a value too large makes the whole
    // token 0. 999999999 still passes, while 1000000001 does not.
    const struct {
        const char* token;
        int32_t n, value;
    } cases[] = {
        {"123", 12, 123},      {"  42", 12, 42},      {"-7", 12, -7},
        {"2.9", 12, 2},        {"1.5E2", 12, 150},    {"1.5D1", 12, 15},
        {"25E-1", 12, 2},      {"39103", 2, 39},      {"12A", 12, 0},
        {"$12", 12, 0},        {"1:2", 12, 0},        {"1/2", 12, 0},
        {"+ ", 12, 0},         {". ", 12, 0},         {"1E31", 12, 0},
        {"1E30", 12, 0},       {"1E123", 12, 0},      {"1E", 12, 0},
        {"3000000000", 12, 0}, {"1000000001", 12, 0}, {"999999999", 12, 999999999},
        {"1.2.3", 12, 0},      {"", 12, 0},           {"7  ", 12, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IFTOK(c.token, c.n), c.value) << c.token;
    EXPECT_FLOAT_EQ(real_token("39.1", 12), 39.1f);

    // Halves round away from zero on both sides.
    EXPECT_EQ(IROUND(2.5f), 3);
    EXPECT_EQ(IROUND(-2.5f), -3);
    // The result is the two-digit year times 1000 plus the day of the year. 1 March 2024 is day 31
    // + 29 + 1 = 61, hence 24061; in 2023 it is day 60. A day or month out of range gives 0.
    EXPECT_EQ(IDMYYD(1, 3, 2024), 24061); // leap day before
    EXPECT_EQ(IDMYYD(1, 3, 2023), 23060);
    EXPECT_EQ(IDMYYD(31, 12, 2026), 26365);
    EXPECT_EQ(IDMYYD(32, 1, 2026), 0);
    EXPECT_EQ(IDMYYD(1, 13, 2026), 0);
}

TEST_F(FrontTokens, WordsOfAFile) {
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and the D would become part of it. The tab, the control character and the byte above 127 act
    // as blanks, the empty line comes back as the word "\r", and the hundred E's give one word of
    // 12 characters.
    std::istringstream in("A\tB\x01\n\nC \xE9"
                          "D " +
                          std::string(100, 'E') + "\n");
    std::vector<std::string> words;
    FrontToken t;
    // The end is known only after a call has run into it, so the loop reads first and tests
    // FRNTOK.eof before it keeps the word. That last call leaves the token blank.
    for (CWORD(in, t); !FRNTOK.eof; CWORD(in, t))
        words.push_back(t.trimmed());
    const std::vector<std::string> expected = {"A", "B", "\r", "C", "D", "EEEEEEEEEEEE"};
    EXPECT_EQ(words, expected);
    EXPECT_TRUE(t.blank());
    EXPECT_EQ(clean_characters("a\x7f\x80z"), "a\x7f z");
}

TEST_F(FrontTokens, FormOfTheFile) {
    // Only the text with seven-digit positions on a HIGHS line straight after VALID counts as high
    // resolution. Five or three digits do not, nor do seven when a COLD line stands between VALID
    // and HIGHS.
    const struct {
        const char* text;
        bool high_resolution;
    } cases[] = {
        {"HEADER\nVALID 121812\nHIGHS 1030 3911035 1024 4501000\n", true},
        {"VALID 121812\nHIGHS 1030 39103\n", false},
        {"VALID 121812\nHIGHS 1030 391\n", false},
        {"VALID 121812\nCOLD WK 3911035\nHIGHS 1030 3911035\n", false},
        {"NO BULLETIN HERE\n", false},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        // Starts as the opposite of the expected answer, so a call that wrote nothing would fail
        // in either case.
        bool high = !c.high_resolution;
        CHECKFRNTFILE(in, high);
        EXPECT_EQ(high, c.high_resolution) << c.text;
        std::string first;
        ASSERT_TRUE(std::getline(in, first)) << c.text; // rewound
        EXPECT_EQ(first + "\n", std::string(c.text).substr(0, first.size() + 1));
    }
}

class FrontReaders : public testing::NimboTest {
  protected:
    // The default time, 12 hours on 18 December, is the one written as "VALID 121812": month, day,
    // hour. The token state is reset before each text, but FRNBLK is not cleared here, so a test
    // that reads twice has to clear it to count afresh.
    bool read(const std::string& text, int32_t hour = 12, int32_t month = 12, int32_t day = 18,
              bool tenths = false) {
        std::istringstream in(text);
        reset_front_tokens();
        return tenths ? READFNTHR(in, hour, month, day) : READFNT(in, hour, month, day);
    }
    // Latitude and longitude of point i of front f of a kind (from 1).
    static std::pair<float, float> point(int kind, int f, int i) {
        // The arrays hold point 1 of all 20 fronts, then point 2 of all 20, and so on. Point 3 of
        // front 1 is therefore at 0 + 20 * 2 = 40.
        const auto at = static_cast<std::size_t>(f - 1 + 20 * (i - 1));
        return {FRNBLK.lat[kind][at], FRNBLK.lon[kind][at]};
    }
    static int points(int kind, int f) {
        return FRNBLK.points[kind][static_cast<std::size_t>(f - 1)];
    }
    // These values index the first dimension of the FRNBLK arrays, so their order must stay that
    // of the block.
    enum { kCold, kWarm, kOccluded, kStationary, kTrough };
};

TEST_F(FrontReaders, BulletinOfTheValidTime) {
    EXPECT_TRUE(read("VALID 121812\nHIGHS 1030 39103\n"));
    EXPECT_EQ(FRNBLK.highs, 1);

    // Cleared so that the next counts come from the next bulletin alone. With the date written
    // out, the 1200Z bulletin is accepted although hour 6 is asked for, while the one of the 19th
    // is refused.
    FRNBLK = {};
    EXPECT_TRUE(read("VALID 1200Z 18 DEC\nLOWS 998 35100\n", 6));
    EXPECT_EQ(FRNBLK.lows, 1);
    FRNBLK = {};
    EXPECT_FALSE(read("VALID 1200Z 19 DEC\nLOWS 998 35100\n", 6));
    EXPECT_FALSE(read("VALID 121806\nLOWS 998 35100\n"));
    EXPECT_EQ(FRNBLK.lows, 0);

    // Two bulletins, the first of another time; reading stops at the third.
    EXPECT_TRUE(read("VALID 121806\nHIGHS 1040 50100\nVALID 121812\nHIGHS 1030 39103 1024 "
                     "45090\nLOWS 998 35100\nVALID 121818\nHIGHS 1010 20100\n"));
    // The two highs are 1030 and 1024. The 1040 belongs to the earlier time and the 1010 comes
    // after the matching bulletin.
    EXPECT_EQ(FRNBLK.highs, 2);
    EXPECT_EQ(FRNBLK.lows, 1);
    EXPECT_FLOAT_EQ(FRNBLK.high_pressure[0], 1030);
    // A five-digit position is two digits of latitude and three of longitude: 45090 is 45 and 90.
    EXPECT_EQ(std::make_pair(FRNBLK.high_lat[1], FRNBLK.high_lon[1]), std::make_pair(45.0f, 90.0f));
    EXPECT_EQ(std::make_pair(FRNBLK.low_lat[0], FRNBLK.low_lon[0]), std::make_pair(35.0f, 100.0f));
    EXPECT_FLOAT_EQ(FRNBLK.low_pressure[0], 998);
}

TEST_F(FrontReaders, FrontsAndTroughs) {
    EXPECT_TRUE(read("VALID 121812\n"
                     "COLD WK 40100 38098 MDT 36096\n"
                     "WARM 40100 42095\n"
                     "TROF 30100 32098\n"
                     "STNRY STG 45110\n44105\n\n43100\n"
                     "OCFNT"));
    EXPECT_EQ(FRNBLK.fronts[kCold], 1);
    // The strength words WK and MDT are passed over without ending the front or counting as
    // points.
    EXPECT_EQ(points(kCold, 1), 3);
    EXPECT_EQ(point(kCold, 1, 1), std::make_pair(40.0f, 100.0f));
    EXPECT_EQ(point(kCold, 1, 3), std::make_pair(36.0f, 96.0f));
    // A position right after the keyword is the first point.
    EXPECT_EQ(points(kWarm, 1), 2);
    EXPECT_EQ(point(kWarm, 1, 1), std::make_pair(40.0f, 100.0f));
    EXPECT_EQ(FRNBLK.fronts[kTrough], 1);
    EXPECT_EQ(points(kTrough, 1), 2);
    // The points go on over the line's end; a blank line ends the front.
    EXPECT_EQ(points(kStationary, 1), 2);
    // A keyword at the very end of the text still counts as a front, though it has no points.
    EXPECT_EQ(FRNBLK.fronts[kOccluded], 1);
    EXPECT_EQ(points(kOccluded, 1), 0);
}

TEST_F(FrontReaders, PositionsInTenths) {
    // Seven digits are three of latitude and four of longitude, both in tenths: 3911035 is 39.1
    // and 103.5.
    EXPECT_TRUE(read("VALID 121812\nHIGHS 1030 3911035\nCOLD 3911035 4000950\n", 12, 12, 18, true));
    EXPECT_FLOAT_EQ(FRNBLK.high_lat[0], 39.1f);
    EXPECT_FLOAT_EQ(FRNBLK.high_lon[0], 103.5f);
    EXPECT_EQ(points(kCold, 1), 2);
    EXPECT_FLOAT_EQ(point(kCold, 1, 2).first, 40.0f);
    EXPECT_FLOAT_EQ(point(kCold, 1, 2).second, 95.0f);
}

TEST_F(FrontReaders, EntriesBeyondTheLimitsAreNotStored) {
    // Each list exceeds its limit: 55 highs for 50 places, 22 troughs for 20 and 105 points for
    // 100. The surplus must be passed over without disturbing what follows, since the cold front
    // is read last and still has to be found.
    std::string text = "VALID 121812\nHIGHS";
    for (int k = 0; k < 55; ++k)
        text += " 1020 40100" + std::string(k % 5 == 4 ? "\n" : "");
    text += "\n";
    for (int f = 0; f < 22; ++f)
        text += "TROF 30100 31100\n";
    text += "COLD";
    for (int k = 0; k < 105; ++k)
        text += " " + std::to_string(30 + k % 20) + "100" + (k % 10 == 9 ? "\n" : "");
    text += "\n";
    EXPECT_TRUE(read(text));
    EXPECT_EQ(FRNBLK.highs, 50);
    EXPECT_EQ(FRNBLK.fronts[kTrough], 20);
    EXPECT_EQ(points(kCold, 1), 100);
    EXPECT_EQ(IXFORM("TROF", 20), 100); // no -9999 in a cleared block
    // Index 19 + 20 * 2 is point 3 of front 20. IXFORM counts the points before the -9999 in the
    // latitudes, so the answer falls from 100 to 2.
    FRNBLK.lat[kTrough][19 + 20 * 2] = -9999;
    EXPECT_EQ(IXFORM("TROF", 20), 2);
    EXPECT_EQ(IXFORM("OCFNT", 1), 0);
}

} // namespace
} // namespace nimbo

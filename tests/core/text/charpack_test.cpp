/*
 * Checks the conversions between packed integer words and fixed-length texts, and the in-place
 * sorts of such words. The helpers word4 and word8 copy characters byte for byte into an integer,
 * so a packed word has the memory layout of its text whatever the byte order of the host. Sorted
 * words are unpacked again and compared as text, which keeps the expectations free of integer
 * values that would differ between hosts.
 */
#include <cstring>
#include <string>
#include <vector>

#include "core/text/charpack.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace {

struct CharPackTest : nimbo::testing::NimboTest {};

// The array reference takes only literals of four characters plus the closing NUL, so a short name
// must be padded in the literal, as in "TMP\0".
int32_t word4(const char (&s)[5]) {
    int32_t w;
    std::memcpy(&w, s, 4);
    return w;
}

std::string text4(int32_t w) {
    nimbo::C4 t;
    INT2CHAR4(w, t);
    return t.str();
}

// Shorter texts are filled with NULs and anything past the eighth character is dropped.
int64_t word8(std::string_view s) {
    char b[8] = {};
    std::memcpy(b, s.data(), std::min<std::size_t>(8, s.size()));
    int64_t w;
    std::memcpy(&w, b, 8);
    return w;
}

TEST_F(CharPackTest, WordsKeepTheirCharactersInReadingOrder) {
    EXPECT_EQ(text4(word4("TEMP")), "TEMP");
    // A four-character parameter widened to eight characters and back.
    nimbo::C8 wide("TEMP    ");
    int64_t w8 = 0;
    CHAR2INT8(wide, w8);
    nimbo::C8 back;
    INT2CHAR8(w8, back);
    EXPECT_EQ(back, "TEMP");
    // The first character sits at the lowest address.
    unsigned char first;
    std::memcpy(&first, &w8, 1);
    EXPECT_EQ(first, 'T');
}

TEST_F(CharPackTest, TrailingNulsOfEightCharacterWordsBecomeBlanks) {
    struct Case {
        std::string stored;
        std::string as8, as10;
    };
    // Only NULs at the end turn into blanks: the one between A and B stays. The ten-character form
    // puts two blanks in front. The explicit lengths are needed because a plain literal would end
    // at its first NUL.
    const std::vector<Case> cases = {
        {std::string("HGHT\0\0\0\0", 8), "HGHT    ", "  HGHT    "},
        {std::string("AB \0\0\0\0\0", 8), "AB      ", "  AB      "},
        {std::string("A\0B\0\0\0\0\0", 8), std::string("A\0B     ", 8),
         std::string("  A\0B     ", 10)},
        {std::string(8, '\0'), "        ", "          "},
        {"SPDSHEAR", "SPDSHEAR", "  SPDSHEAR"},
    };
    for (const auto& c : cases) {
        nimbo::C8 t8;
        nimbo::C10 t10;
        INT2CHAR8(word8(c.stored), t8);
        INT2CHAR10(word8(c.stored), t10);
        EXPECT_EQ(t8.str(), c.as8) << c.as8;
        EXPECT_EQ(t10.str(), c.as10) << c.as10;
    }
}

TEST_F(CharPackTest, Order4ModeCSortsBlanksBelowEveryCharacter) {
    std::vector<int32_t> levels = {word4("1000"), word4(" SFC"), word4(" 850"), word4(" 500"),
                                   word4(" 850")};
    // Blank is below '1', so " 500" comes before "1000"; the repeated " 850" must survive.
    ORDER4(levels.data(), static_cast<int16_t>(levels.size()), 'C');
    std::vector<std::string> got;
    for (int32_t w : levels)
        got.push_back(text4(w));
    EXPECT_EQ(got, (std::vector<std::string>{" 500", " 850", " 850", " SFC", "1000"}));

    // Without mode C the blank (32) sorts above a NUL and below digits, and
    // the comparison is unsigned: a high byte sorts last.
    std::vector<int32_t> raw = {word4("\xC0"
                                      "AAA"),
                                word4("B   "), word4("A\0\0\0")};
    ORDER4(raw.data(), 3, ' ');
    EXPECT_EQ(text4(raw[0]), std::string("A\0\0\0", 4));
    EXPECT_EQ(text4(raw[1]), "B   ");
    // The literal is split because the hex escape would otherwise take the following A's as
    // further digits.
    EXPECT_EQ(text4(raw[2]), "\xC0"
                             "AAA");
}

TEST_F(CharPackTest, Order4ModeCTurnsNulsIntoBlanks) {
    std::vector<int32_t> list = {word4("TMP\0"), word4("ABC ")};
    ORDER4(list.data(), 2, 'C');
    EXPECT_EQ(text4(list[0]), "ABC ");
    EXPECT_EQ(text4(list[1]), "TMP ");

    // One entry or none: left exactly as it was.
    int32_t one = word4("TMP\0");
    // With fewer than two entries mode C does not replace the NUL either.
    ORDER4(&one, 1, 'C');
    EXPECT_EQ(text4(one), std::string("TMP\0", 4));
    ORDER4(nullptr, 0, 'C');
}

TEST_F(CharPackTest, Order8ComparesFirstCharacterFirst) {
    std::vector<int64_t> names = {word8("UGRD    "), word8("TEMP    "), word8("TEMPK   "),
                                  word8("DWPT    ")};
    // TEMP precedes TEMPK because its fifth character is a blank.
    ORDER8(names.data(), static_cast<int32_t>(names.size()), 'C');
    std::vector<std::string> got;
    for (int64_t w : names) {
        nimbo::C8 t;
        INT2CHAR8(w, t);
        got.push_back(t.str());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"DWPT    ", "TEMP    ", "TEMPK   ", "UGRD    "}));
}

TEST_F(CharPackTest, Order2SortsSignedValuesAndTraces) {
    std::vector<int16_t> hours = {24, -1, 0, 12, -32768, 32767, 12};
    // The flag has to be set before the call for the trace lines to appear.
    nimbo::TRCFLG = true;
    ORDER2(hours.data(), static_cast<int16_t>(hours.size()));
    EXPECT_EQ(hours, (std::vector<int16_t>{-32768, -1, 0, 12, 12, 24, 32767}));
    EXPECT_TRUE(nimbo::runlog::captured_contains("order2 start"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("order2 end"));
}

} // namespace

/*
 * Checks the string routines: trimming, searching, replacing, splitting lists and ranges, reading
 * and writing numbers, and packing text into integers. Results come back through output arguments
 * together with a status, and the tables pair both for each input. Positions count from 1, with 0
 * for not found, and texts that fail to read as a number yield -9999. Only the trace test needs
 * the fixture, because it switches the global trace flag and looks at the captured log.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/text/strings.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

using namespace std::string_literals;

TEST(StringUtilities, LengthsBlanksAndCase) {
    int32_t n = -1;
    nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
    // The s suffix keeps the NUL inside the string; a plain literal would end before it. Tab and
    // NUL at the end do not count toward the length.
    ST_LSTR("AB\t\0"s, n, st);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(st, nimbo::kNoFailure);
    ST_LSTR("   ", n, st);
    EXPECT_EQ(n, 0);

    std::string out;
    ST_LCUC("tmpK 850", out, st);
    EXPECT_EQ(out, "TMPK 850");
    // Leading blanks and tabs go, the inner blank stays, and the length excludes the trailing
    // blanks.
    ST_LDSP(" \t AB C  ", out, n, st);
    EXPECT_EQ(out, "AB C");
    EXPECT_EQ(n, 4);
    ST_LDSP("    ", out, n, st);
    EXPECT_EQ(n, 0);
    // This one drops blanks and tabs everywhere, while the next call squeezes each inner run to a
    // single blank.
    ST_RMBL(" 1 2\t3 ", out, n, st);
    EXPECT_EQ(out, "123");
    ST_RXBL("  P \t Q   R  ", out, n, st);
    EXPECT_EQ(out, "P Q R");
    EXPECT_EQ(n, 5);
}

TEST(StringUtilities, AbbreviationsAndSearches) {
    bool yes = false;
    nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
    int32_t pos = -1;
    // Trailing blanks of the abbreviation are ignored, but a blank inside it must match, so "TH A"
    // fails below.
    ST_ABBR("PRES", "PR  ", yes, st);
    EXPECT_TRUE(yes);
    ST_ABBR("PR", "PRES", yes, st);
    EXPECT_FALSE(yes);
    ST_ABBR("THTA", "TH A", yes, st);
    EXPECT_FALSE(yes);

    // Occurrences may overlap: "AA" starts at 1 and again at 2 in "AAA". There is no third one, so
    // the next call returns 0 with a failure.
    ST_NOCC("AAA", "AA", 2, pos, st);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(st, nimbo::kNoFailure);
    ST_NOCC("AAA", "AA", 3, pos, st);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(st, nimbo::kTooFewOccurrences);

    std::string out;
    // The padding of "K8  " is not part of the search, which removes two characters at position 4.
    ST_RMST("TMPK850", "K8  ", pos, out, st);
    EXPECT_EQ(out, "TMP50");
    EXPECT_EQ(pos, 4);
    ST_RMST("TMPK850", "850", pos, out, st);
    EXPECT_EQ(out, "TMPK");
    // A search that finds nothing returns the text unchanged and position 0.
    ST_RMST("TMPK", "X", pos, out, st);
    EXPECT_EQ(out, "TMPK");
    EXPECT_EQ(pos, 0);
}

TEST(StringUtilities, Replacement) {
    std::string out;
    int32_t pos = -1;
    nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
    // Trailing blanks of both the text and the search are dropped, so the result ends right after
    // 500.
    ST_RPST("TMPK850   ", "850 ", "500", pos, out, st);
    EXPECT_EQ(out, "TMPK500");
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(st, nimbo::kNoFailure);
    // The replacement may be longer than what it replaces; the rest of the text moves right.
    ST_RPST("TMPK850", "K", "KELV", pos, out, st);
    EXPECT_EQ(out, "TMPKELV850");

    struct Case {
        const char* search;
        const char* replacement;
        nimbo::TextStatus st;
    };
    // An empty search wins over an empty replacement.
    for (const Case c :
         {Case{"  ", "X", nimbo::kEmptySearchText}, Case{"8", "  ", nimbo::kEmptyReplacementText},
          Case{" ", " ", nimbo::kEmptySearchText}}) {
        // Each refusal must hand back the input text and position 0, not the result of the
        // previous call.
        ST_RPST("TMPK850", c.search, c.replacement, pos, out, st);
        EXPECT_EQ(st, c.st) << c.search << "/" << c.replacement;
        EXPECT_EQ(out, "TMPK850");
        EXPECT_EQ(pos, 0);
    }
    // This form takes the lengths of search and replacement explicitly, and a length of 0 has its
    // own status for each of them.
    ST_RPSL("   ", "A", 1, "B", 1, pos, out, st);
    EXPECT_EQ(st, nimbo::kBlankText);
    ST_RPSL("ABC", "A", 0, "B", 1, pos, out, st);
    EXPECT_EQ(st, nimbo::kNoSearchLength);
    ST_RPSL("ABC", "A", 1, "B", 0, pos, out, st);
    EXPECT_EQ(st, nimbo::kNoReplacementLength);
    // Lengths longer than the texts do not read past them.
    ST_RPSL("ABC", "B", 40, "xy", 40, pos, out, st);
    EXPECT_EQ(out, "AxyC");
}

TEST(StringUtilities, TextLists) {
    std::vector<std::string> items;
    int32_t count = -1;
    nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
    // The default fills the empty item between the commas as well as the two unused places, but
    // only real items are counted.
    ST_CLST("P,,R", ",", "X", 5, items, count, st);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(items, (std::vector<std::string>{"P", "X", "R", "X", "X"}));

    // With a blank as separator a run of blanks separates once, so R is the third item and not the
    // fifth.
    ST_CLST("P Q   R ", " ", "", 5, items, count, st);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(items[2], "R");

    // Blanks go with a non-blank separator; a leading separator is an empty
    // item, a trailing one adds none.
    ST_CLST(",A B,C,", ",", "-", 4, items, count, st);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(items, (std::vector<std::string>{"-", "AB", "C", "-"}));

    // The two items that fit are counted; the third is only signalled through the status.
    ST_CLST("A,B,C", ",", "", 2, items, count, st);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(st, nimbo::kMoreItemsThanRoom);

    // Unlike ST_CLST, this variant keeps the blanks of an item, including the one after the comma.
    ST_CLSL("H GUESS, A B", ",", "", 3, items, count, st);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(items[0], "H GUESS");
    EXPECT_EQ(items[1], " A B");

    // A blank text has no items, yet the places are still filled with the default.
    ST_CLST("   ", ",", "D", 2, items, count, st);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(items[0], "D");
}

TEST(StringUtilities, IntegerLists) {
    std::vector<int32_t> v;
    int32_t count = -1;
    nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
    // A bad item does not end the reading: x becomes the default 7, the 3 after it is still read,
    // and the status remembers the failure. The unused fourth place also gets 7.
    ST_ILST("1,x,3", ",", 7, 4, v, count, st);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(st, nimbo::kListItemNotANumber);
    EXPECT_EQ(v, (std::vector<int32_t>{1, 7, 3, 7}));
    ST_ILST(" 10  -2 5", " ", 0, 20, v, count, st);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(v[1], -2);
}

TEST(StringUtilities, Ranges) {
    struct Case {
        const char* text;
        const char *first, *last, *inc;
        int32_t kind;
    };
    // Kind 0 means no range, 1 a range, and 2 a range with an increment. A minus at the start or
    // directly after a separator is a sign, so -10--2-4 splits into -10, -2 and 4. An absent end
    // repeats the start, as in "5-", and a dash left over at the end adds no increment.
    const Case cases[] = {
        {"-10--2-4", "-10", "-2", "4", 2},
        {"5-", "5", "5", "", 1},
        {"500-100", "500", "100", "", 1},
        {"500-100-", "500", "100", "", 1},
        {"-5", "", "", "", 0},
        {"850", "", "", "", 0},
        {"   ", "", "", "", 0},
    };
    for (const Case& c : cases) {
        std::string first, last, inc;
        int32_t kind = -1;
        nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
        ST_RANG(c.text, first, last, inc, kind, st);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
        EXPECT_EQ(inc, c.inc) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
        // Text without a range is a normal outcome, not a failure.
        EXPECT_EQ(st, nimbo::kNoFailure);
    }
}

TEST(StringUtilities, IntegersFromText) {
    struct Case {
        const char* text;
        int32_t numb;
        nimbo::TextStatus numb_st;
        int32_t intg;
        nimbo::TextStatus intg_st;
    };
    // ST_NUMB ignores blanks and accepts a closing point, while ST_INTG takes nothing but an
    // optional sign and digits. The smallest integer is written as -2147483647 - 1 because
    // 2147483648 alone does not fit an int. "-0000000000001" is refused for its length, although
    // its value would fit.
    const Case cases[] = {
        {" 1 2 ", 12, nimbo::kNoFailure, -9999, nimbo::kNotANumber},
        {"12.", 12, nimbo::kNoFailure, -9999, nimbo::kNotANumber},
        {"12 ", 12, nimbo::kNoFailure, -9999, nimbo::kNotANumber},
        {"1.5", -9999, nimbo::kNotANumber, -9999, nimbo::kNotANumber},
        {".", -9999, nimbo::kNotANumber, -9999, nimbo::kNotANumber},
        {"", -9999, nimbo::kNotANumber, -9999, nimbo::kNotANumber},
        {"-", -9999, nimbo::kNotANumber, -9999, nimbo::kNotANumber},
        {"+42", 42, nimbo::kNoFailure, 42, nimbo::kNoFailure},
        {"-0042", -42, nimbo::kNoFailure, -42, nimbo::kNoFailure},
        {"2147483647", 2147483647, nimbo::kNoFailure, 2147483647, nimbo::kNoFailure},
        {"-2147483648", -2147483647 - 1, nimbo::kNoFailure, -2147483647 - 1, nimbo::kNoFailure},
        // Twelve digits are no 32-bit integer; a longer text is read whole
        // or not at all.
        {"999999999999", -9999, nimbo::kNotANumber, -9999, nimbo::kNotANumber},
        {"-0000000000001", -9999, nimbo::kNotANumber, -9999, nimbo::kNotANumber},
        {"12a", -9999, nimbo::kNotANumber, -9999, nimbo::kNotANumber},
    };
    for (const Case& c : cases) {
        int32_t v = 0;
        nimbo::TextStatus st;
        ST_NUMB(c.text, v, st);
        EXPECT_EQ(v, c.numb) << "ST_NUMB " << c.text;
        EXPECT_EQ(st, c.numb_st) << "ST_NUMB " << c.text;
        ST_INTG(c.text, v, st);
        EXPECT_EQ(v, c.intg) << "ST_INTG " << c.text;
        EXPECT_EQ(st, c.intg_st) << "ST_INTG " << c.text;
    }
}

TEST(StringUtilities, RealsFromText) {
    struct Case {
        const char* text;
        float value;
        int32_t decimals;
        nimbo::TextStatus st;
    };
    // The decimals count the digits after the point before any exponent, so 1.5E3 has 1, and
    // "1.2.3" still reports 1 although it fails. The E may be left out when the exponent has a
    // sign, and an E with nothing after it means exponent 0. Exponent 20 is accepted and 21 is
    // not. 21 nines with E20 come to about 1e41, above the float limit of about 3.4e38.
    const Case cases[] = {
        {"-1.25", -1.25f, 2, nimbo::kNoFailure},
        {"1.5E3", 1500.0f, 1, nimbo::kNoFailure},
        {"1.5E-3", 0.0015f, 1, nimbo::kNoFailure},
        {"1.5-3", 0.0015f, 1, nimbo::kNoFailure},
        {"1.5e+3", 1500.0f, 1, nimbo::kNoFailure},
        {"1.5+3", 1500.0f, 1, nimbo::kNoFailure},
        {" 8 5 0 ", 850.0f, 0, nimbo::kNoFailure},
        {"5.", 5.0f, 0, nimbo::kNoFailure},
        {".5", 0.5f, 1, nimbo::kNoFailure},
        {"2E", 2.0f, 0, nimbo::kNoFailure},
        {"1.2.3", -9999.0f, 1, nimbo::kNotANumber},
        {"2E25", -9999.0f, 0, nimbo::kNotANumber},
        {"2E-21", -9999.0f, 0, nimbo::kNotANumber},
        {"1.5Ex", -9999.0f, 1, nimbo::kNotANumber},
        {"E", -9999.0f, 0, nimbo::kNotANumber},
        {"-", -9999.0f, 0, nimbo::kNotANumber},
        {".", -9999.0f, 0, nimbo::kNotANumber},
        {"", -9999.0f, 0, nimbo::kNotANumber},
        {"12a", -9999.0f, 0, nimbo::kNotANumber},
        // Beyond the range of a real.
        {"999999999999999999999E20", -9999.0f, 0, nimbo::kNotANumber},
        // The exponent is read whole, and so is the text: cut, each would
        // read as another number.
        {"1E00020", 1.0e20f, 0, nimbo::kNoFailure},
        {"1.5E-000003", 0.0015f, 1, nimbo::kNoFailure},
        {"1E000000021", -9999.0f, 0, nimbo::kNotANumber},
        {"1E2O", -9999.0f, 0, nimbo::kNotANumber},
        {"1.0000000000000000000000001", -9999.0f, 0, nimbo::kNotANumber},
    };
    for (const Case& c : cases) {
        float v = 0;
        int32_t dec = -1;
        nimbo::TextStatus st;
        ST_CRND(c.text, v, dec, st);
        EXPECT_FLOAT_EQ(v, c.value) << c.text;
        EXPECT_EQ(dec, c.decimals) << c.text;
        EXPECT_EQ(st, c.st) << c.text;
    }
    float v = 0;
    nimbo::TextStatus st;
    // Reads the same notation but returns no count of decimals.
    ST_CRNM("-2.5E1", v, st);
    EXPECT_FLOAT_EQ(v, -25.0f);
    EXPECT_EQ(st, nimbo::kNoFailure);
}

class StringTrace : public nimbo::testing::NimboTest {};

TEST_F(StringTrace, RealReaderTracesWhileTracing) {
    float v = 0;
    int32_t dec = 0;
    nimbo::TextStatus st;
    // The call without tracing has to come first: once the traced call has logged its start line,
    // its absence could no longer be shown. The test relies on the flag being off at the start.
    ST_CRND("1.5", v, dec, st);
    EXPECT_FALSE(nimbo::runlog::captured_contains("ST_CRND start"));
    nimbo::TRCFLG = true;
    ST_CRND("1.5", v, dec, st);
    EXPECT_TRUE(nimbo::runlog::captured_contains("ST_CRND start"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("ST_CRND end"));
}

TEST(StringUtilities, NumbersToText) {
    struct Case {
        float value;
        int32_t decimals;
        const char* text;
    };
    // Without decimals the number is right-aligned in four characters. A count of -1 lets the
    // routine choose: 12.5 and 0 get two decimals, while 0.05 and 12345 get an exponent. A count
    // of 12 yields the text -9999.0, and a number too wide for its field yields asterisks; both
    // still report no failure.
    const Case cases[] = {
        {850.0f, 0, " 850"},
        {1000.0f, 0, "1000"},
        {123456.0f, -1, "1.23E+05"},
        {-12345.0f, -1, "-1.23E+04"},
        {0.05f, -1, "5.00E-02"},
        {12.5f, -1, "12.50"},
        {0.0f, -1, "0.00"},
        {2.5f, 2, "2.50"},
        {7.0f, 5, "7.00000"},
        {3.0f, 12, "-9999.0"},
        {1e30f, 2, "********************"},
    };
    for (const Case& c : cases) {
        std::string text;
        nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
        ST_RLCH(c.value, c.decimals, text, st);
        EXPECT_EQ(text, c.text) << c.value << " " << c.decimals;
        EXPECT_EQ(st, nimbo::kNoFailure);
    }

    std::string text;
    int32_t n = 0;
    nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
    ST_INLN(-42, text, n, st);
    EXPECT_EQ(text, "-42");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(st, nimbo::kNoFailure);
    // The sign and ten digits need eleven characters, one more than the field has, so it is filled
    // with asterisks. Here, unlike for reals, the status reports it.
    ST_INLN(-2147483647, text, n, st);
    EXPECT_EQ(text, "**********");
    EXPECT_EQ(st, nimbo::kNotANumber);
    // This form has six places: 999999 just fits, and 1000000 does not.
    ST_INCH(999999, text, st);
    EXPECT_EQ(text, "999999");
    EXPECT_EQ(st, nimbo::kNoFailure);
    ST_INCH(1000000, text, st);
    EXPECT_EQ(text, "******");
    EXPECT_EQ(st, nimbo::kNotANumber);
}

TEST(StringUtilities, PackedTexts) {
    // "TMPK" packed by ST_STOI comes back through ST_ITOC and ST_ITOS.
    std::array<int32_t, 3> ints{};
    int32_t count = 0;
    nimbo::TextStatus st = nimbo::TextStatus::from_number(-1);
    // Ten characters need three words of four; the last word holds RH and two blanks.
    ST_STOI("TMPKDWPTRH", 10, count, ints, st);
    EXPECT_EQ(count, 3);
    std::array<nimbo::C4, 3> texts;
    ST_ITOC(ints, 3, texts, st);
    EXPECT_EQ(texts[0], "TMPK");
    EXPECT_EQ(texts[1], "DWPT");
    EXPECT_EQ(texts[2], "RH  ");

    // The label starts with # marks so that any place not written would show. Its ten places take
    // the text without the two padding blanks.
    std::string label(10, '#');
    int32_t chars = 0;
    ST_ITOS(ints, 3, chars, label, st);
    EXPECT_EQ(chars, 10);
    EXPECT_EQ(label, "TMPKDWPTRH");

    std::array<int32_t, 3> back{};
    // Packing the unpacked texts again must give identical words, padding included.
    ST_CTOI(texts, 3, back, st);
    EXPECT_EQ(back, ints);
    EXPECT_EQ(st, nimbo::kNoFailure);

    // Counts beyond the arrays stop at their ends.
    std::array<int32_t, 1> one{};
    // The count is the number of words the text needs, 2 here, even though just one fits the
    // array.
    ST_STOI("ABCDEFGH", 8, count, one, st);
    EXPECT_EQ(count, 2);
    ST_ITOC(ints, 9, std::span<nimbo::C4>(texts.data(), 1), st);
    EXPECT_EQ(texts[0], "TMPK");
}

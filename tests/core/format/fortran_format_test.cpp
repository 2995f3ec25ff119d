/*
 * Checks the exact text that Fortran-style edit descriptors give for integers, fixed-point and
 * exponent values, and the numbers read back from fixed-width fields. Whole strings are compared,
 * so leading blanks are part of the result, and a value too wide for its field must come out as
 * asterisks over the full width. ListLine is tested by streaming values into it and comparing the
 * line built so far.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/format/fortran_format.h"

using nimbo::fmt_1pe;
using nimbo::fmt_e;
using nimbo::fmt_f;
using nimbo::fmt_i;

namespace {
// A value, width, decimals and the text expected.
struct Case {
    double v;
    int w, d;
    const char* text;
};
} // namespace

TEST(EditDescriptors, Integers) {
    EXPECT_EQ(fmt_i(42, 4), "  42");
    EXPECT_EQ(fmt_i(-123, 4), "-123");
    EXPECT_EQ(fmt_i(-1234, 4), "****");
    EXPECT_EQ(fmt_i(12345, 4), "****");
    EXPECT_EQ(fmt_i(6, 2, 2), "06");
    EXPECT_EQ(fmt_i(-5, 4, 3), "-005");
}

TEST(EditDescriptors, FixedPoint) {
    // Halves round away from zero (2.5 to 3.), but 1.005 gives 1.00 because the nearest double
    // lies just below it. The zero before the point is dropped when space is short: 0.5 in width 3
    // is .50.
    const Case cases[] = {
        {3.14159, 10, 4, "    3.1416"},
        {-3.14159, 10, 4, "   -3.1416"},
        {0.5, 4, 2, "0.50"},
        {0.5, 3, 2, ".50"},
        {-0.5, 4, 2, "-.50"},
        {12345.678, 10, 4, "12345.6780"},
        {123456.0, 10, 4, "**********"},
        {850.0, 5, 0, " 850."},
        {2.5, 4, 0, "  3."},
        {-0.125, 6, 2, " -0.13"},
        {0.375, 5, 2, " 0.38"},
        {1.005, 5, 2, " 1.00"},
        {NAN, 6, 2, "******"},
        {std::numeric_limits<double>::infinity(), 4, 1, "****"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fmt_f(c.v, c.w, c.d), c.text) << c.v;
}

TEST(EditDescriptors, Exponent) {
    // A three-digit exponent takes the place of the letter E, so 1.0e120 ends in +121.
    const Case cases[] = {
        {123.45, 11, 5, "0.12345E+03"},   {-123.45, 12, 5, "-0.12345E+03"},
        {-123.45, 11, 5, "-.12345E+03"},  {0.0, 11, 5, "0.00000E+00"},
        {9.999999, 11, 5, "0.10000E+02"}, {1.0e-5, 11, 5, "0.10000E-04"},
        {9.9e31, 11, 5, "0.99000E+32"},   {1.0e120, 11, 5, "0.10000+121"},
        {-123.45, 10, 5, "**********"},   {1.0, 8, 2, "0.10E+01"},
        {0.125, 8, 2, "0.13E+00"},        {1.0, 5, 2, "*****"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt_e(c.v, c.w, c.d), c.text) << c.v;
        std::string after = " 1";
        nimbo::append_fmt_e(after, c.v, c.w, c.d);
        EXPECT_EQ(after, " 1" + std::string(c.text)) << c.v;
    }

    EXPECT_EQ(fmt_1pe(123456.0, 9, 2), " 1.23E+05");
    EXPECT_EQ(fmt_1pe(-0.05, 9, 2), "-5.00E-02");
    EXPECT_EQ(fmt_1pe(99999.0, 9, 2), " 1.00E+05");
    EXPECT_EQ(fmt_1pe(0.0, 9, 2), " 0.00E+00");
}

TEST(ListDirected, NumbersSeparatedByBlanks) {
    nimbo::ListLine line("F-IFH/ILV/IPRFL/IER=");
    line << 12 << 3 << -1 << 0;
    EXPECT_EQ(line.str(), "F-IFH/ILV/IPRFL/IER= 12 3 -1 0");

    nimbo::ListLine reals;
    reals << 1.5f << 100.0 << 0.0f << 9.9e31 << -2.5e-5 << true;
    EXPECT_EQ(reals.str(), " 1.5 100.0 0.0 9.9000000E+31 -2.5000000E-05 T");
}

TEST(EditDescriptors, FixedFieldsReadBack) {
    struct Case {
        const char* field;
        int decimals;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"  35.50", 2, true, 35.5}, {" -97.50", 2, true, -97.5}, {"   3550", 2, true, 35.5},
        {"     ", 2, true, 0},      {"  1.5E3", 2, true, 1500},  {"  350", 0, true, 350},
        {"*******", 2, false, 0},   {" 12 34", 0, false, 0},     {"  xx", 1, false, 0},
        {"  nan", 1, false, 0},     {"   -", 0, false, 0},
    };
    for (const Case& c : cases) {
        // The start value of -1 shows that v is set to 0 even when the field is refused. Without a
        // point the last digits are decimals: 3550 with 2 reads as 35.5.
        double v = -1;
        EXPECT_EQ(nimbo::read_fixed(c.field, c.decimals, v), c.ok) << c.field;
        EXPECT_DOUBLE_EQ(v, c.value) << c.field;
    }
}

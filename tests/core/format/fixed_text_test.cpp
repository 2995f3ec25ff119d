#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "core/format/fixed_text.h"

using nimbo::C4;
using nimbo::C8;

TEST(FixedText, PadsCutsAndCompares) {
    C4 a = "SFC";
    EXPECT_EQ(a.str(), "SFC ");
    EXPECT_EQ(C4::cut("TEMPERATURE").str(), "TEMP");
    const std::string read = "TEMPERATURE";
    EXPECT_EQ(C4(read).str(), "TEMP"); // text read at run time is cut as a field keeps it
    EXPECT_TRUE(a == "SFC");
    EXPECT_TRUE(a == "SFC      ");
    EXPECT_FALSE(a == " SFC");
    EXPECT_EQ(a.right_justified().str(), " SFC");
    EXPECT_EQ(C4("  ab").left_justified().str(), "ab  ");
    EXPECT_EQ(C4("ab").upper().str(), "AB  ");
    EXPECT_TRUE(C8().blank());
    EXPECT_EQ(C8("HGHT").trimmed(), "HGHT");
    EXPECT_EQ(C8(C4("UGRD")).str(), "UGRD    ");
}

// A text written in the code that does not fit its field is refused where
// it is written: C4("TEMPK") would be "TEMP" unseen.
static_assert(std::is_constructible_v<C4, const char (&)[5]>);
static_assert(!std::is_constructible_v<C4, const char (&)[6]>);
static_assert(std::is_constructible_v<C4, const char*>);

#include <gtest/gtest.h>

#include "core/format/fixed_text.h"

using nimbo::C4;
using nimbo::C8;

TEST(FixedText, PadsCutsAndCompares) {
    C4 a = "SFC";
    EXPECT_EQ(a.str(), "SFC ");
    EXPECT_EQ(C4("TEMPERATURE").str(), "TEMP");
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

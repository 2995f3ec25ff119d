// The pending colour number.
#include "planview/colour_number.h"

#include <gtest/gtest.h>

#include "graphics/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

using ColourNumber = testing::NimboTest;

TEST_F(ColourNumber, BecomesThePendingColour) {
    CLRSTA.pending = 7;
    CLRNUM(9);
    EXPECT_EQ(CLRSTA.pending, 9);
}

} // namespace
} // namespace nimbo

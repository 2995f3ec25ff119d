#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sections/records.h"
#include "sections/vfill.h"
#include "support/fixtures.h"

namespace {

constexpr float M = 9.9E31f;

class Vfill : public nimbo::testing::NimboTest {};

} // namespace

TEST_F(Vfill, FillsLogPressureGapsAndLeavesOuterOnes) {
    nimbo::LVLBLK.NPLVL = 4;
    const char* codes[] = {"1000", " 850", " 700", " 500"};
    for (int k = 0; k < 4; ++k)
        nimbo::LVLBLK.PLVL[k] = codes[k];
    const int np = 3, nl = 4;
    // d(point, level): point 1 has an interior gap, point 2 nothing, point 3
    // missing ends.
    std::vector<float> d = {10, M, M,  //
                            M,  M, 20, //
                            M,  M, 30, //
                            40, M, M};
    VFILL(d.data(), np, nl);
    const auto at = [&](int k, int l) { return d[(l - 1) * np + (k - 1)]; };
    const double s1 = std::log(1000.0), s4 = std::log(500.0);
    const double l2 = 10 + (s1 - std::log(850.0)) / (s1 - s4) * 30;
    const double l3 = 10 + (s1 - std::log(700.0)) / (s1 - s4) * 30;
    EXPECT_NEAR(at(1, 2), l2, 1e-4);
    EXPECT_NEAR(at(1, 3), l3, 1e-4);
    EXPECT_EQ(at(3, 1), M);                     // above the first valid level
    EXPECT_EQ(at(3, 4), M);                     // below the last one
    EXPECT_NEAR(at(2, 2), (l2 + 20) / 2, 1e-4); // along the level
    EXPECT_NEAR(at(2, 3), (l3 + 30) / 2, 1e-4);
    EXPECT_EQ(at(2, 1), M); // no valid point after it on its level
}

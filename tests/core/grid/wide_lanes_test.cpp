// The copies of the loops written for vector lanes: which one runs is
// chosen in one place, a test can run each the processor has, and the
// build keeps products and sums apart even where the instructions a copy
// is built for could fuse them.
#include <gtest/gtest.h>

#include "core/grid/wide_lanes.h"
#include "support/fixtures.h"

namespace {

using nimbo::lanes::Copy;

struct WideLanesTest : nimbo::testing::NimboTest {};

TEST_F(WideLanesTest, TheWidestCopyRunsUnlessATestAsksForAnother) {
    const Copy widest = nimbo::lanes::runs(Copy::avx512) ? Copy::avx512
                        : nimbo::lanes::runs(Copy::avx2) ? Copy::avx2
                                                         : Copy::base;
    EXPECT_TRUE(nimbo::lanes::runs(Copy::base));
    EXPECT_EQ(nimbo::lanes::chosen(), widest);
    nimbo::lanes::run_copy(Copy::base);
    EXPECT_EQ(nimbo::lanes::chosen(), Copy::base);
    // A copy the processor lacks is never chosen.
    for (const Copy c : {Copy::avx2, Copy::avx512}) {
        nimbo::lanes::run_copy(c);
        EXPECT_EQ(nimbo::lanes::chosen(), nimbo::lanes::runs(c) ? c : widest);
    }
    nimbo::lanes::run_copy(Copy::base);
    nimbo::reset_registered_records();
    EXPECT_EQ(nimbo::lanes::chosen(), widest);
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// a x b + c built for a processor with fused multiply-add.
[[gnu::target("avx2,fma")]] [[gnu::noinline]] float product_and_sum(float a, float b, float c) {
    return a * b + c;
}
#endif

// (1 + 2^-12)^2 is 1 + 2^-11 + 2^-24, which a float rounds to 1 + 2^-11:
// the sum with -(1 + 2^-11) is 0 when the product is rounded first, and
// 2^-24 when it is fused with the sum.
TEST_F(WideLanesTest, ProductsAreRoundedBeforeTheirSums) {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("fma") || !__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "this processor has no fused multiply-add";
    volatile float a = 1.0f + 0x1p-12f, c = -(1.0f + 0x1p-11f);
    EXPECT_EQ(product_and_sum(a, a, c), 0.0f);
#else
    GTEST_SKIP() << "no copies for other instruction sets in this build";
#endif
}

} // namespace

// Virtual temperature to temperature and humidity.
#include <gtest/gtest.h>

#include "sounding/thermo.h"
#include "sounding/vapour.h"
#include "support/fixtures.h"

namespace {

class Tv2tqTest : public nimbo::testing::NimboTest {};

TEST_F(Tv2tqTest, DryAirKeepsTheVirtualTemperature) {
    float t = 0, q = 1, rh = 1;
    TV2TQ(285.0f, 0.0f, 850.0f, t, q, rh);
    EXPECT_NEAR(t, 285.0f, 0.01f);
    EXPECT_FLOAT_EQ(q, 0.0f);
    EXPECT_FLOAT_EQ(rh, 0.0f);
}

// The temperature found makes the virtual temperature of its own humidity.
TEST_F(Tv2tqTest, MoistAirConvergesOnTheVirtualTemperature) {
    struct Case {
        float tv, q, p;
    };
    for (const Case c : {Case{300.0f, 0.012f, 1000.0f}, Case{280.0f, 0.004f, 700.0f},
                         Case{260.0f, 0.0005f, 500.0f}}) {
        float t = 0, qout = 0, rh = 0;
        TV2TQ(c.tv, c.q, c.p, t, qout, rh);
        EXPECT_LT(t, c.tv) << c.tv;
        EXPECT_GT(qout, 0.0f) << c.tv;
        EXPECT_NEAR(t * (1.0f + 0.6078f * qout), c.tv, 0.02f) << c.tv;
        EXPECT_GT(rh, 0.0f) << c.tv;
        EXPECT_LT(rh, 100.0f) << c.tv;
    }
}

TEST_F(Tv2tqTest, VapourTableMatchesItsKnownEntries) {
    const auto& e = nimbo::vapour_table();
    const std::pair<int, float> known[] = {{0, 0.01403f},     {50, 39.35f},     {90, 2729.8f},
                                           {100, 6107.8f},    {110, 12272.0f},  {150, 123400.0f},
                                           {200, 1013250.0f}, {202, 1087740.0f}};
    for (const auto& [j, v] : known)
        EXPECT_NEAR(e[j], v, 5e-4f * v) << j;
    EXPECT_EQ(e[203], e[202]);
}

TEST_F(Tv2tqTest, RelativeHumidityClampsToTheTable) {
    EXPECT_FLOAT_EQ(RH_CCM(400.0f, 0.01f, 90000.0f), RH_CCM(375.16f, 0.01f, 90000.0f));
    EXPECT_FLOAT_EQ(RH_CCM(150.0f, 1e-6f, 90000.0f), RH_CCM(173.16f, 1e-6f, 90000.0f));
    // Saturated specific humidity at 20 C and 1000 hPa is about 14.7 g/kg.
    EXPECT_NEAR(RH_CCM(293.16f, 0.0147f, 100000.0f), 100.0f, 2.0f);
}

} // namespace

// Virtual temperature to temperature and humidity.
#include <gtest/gtest.h>

#include "sounding/thermo.h"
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

} // namespace

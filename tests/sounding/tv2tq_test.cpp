// Virtual temperature to temperature and humidity.
#include <gtest/gtest.h>

#include "sounding/library/grid_fields.h"
#include "sounding/library/humidity.h"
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

// The humidity is kept (not 10.6 g/kg) and the relative humidity is that of
// the temperature, not of the virtual temperature (53.9 %).
TEST_F(Tv2tqTest, MoistAirKeepsItsHumidity) {
    float t = 0, qout = 0, rh = 0;
    TV2TQ(300.0f, 0.012f, 1000.0f, t, qout, rh);
    EXPECT_NEAR(t, 297.83f, 0.01f);
    EXPECT_FLOAT_EQ(qout, 0.012f);
    EXPECT_NEAR(rh, 61.4f, 0.05f);
    EXPECT_FLOAT_EQ(rh, RH_CCM(t, 0.012f, 100000.0f));
}

} // namespace

#include "sections/thtmpp.h"

#include <gtest/gtest.h>

#include <vector>

// Celsius below 120, kelvin above; a missing input gives a missing value.
TEST(Thtmpp, PotentialTemperatureAndMissingValues) {
    const std::vector<float> t = {20.0f, 293.16f, 9.9e31f, 20.0f};
    const std::vector<float> p = {850.0f, 850.0f, 850.0f, 9.9e31f};
    std::vector<float> theta(4, 0.0f);
    THTMPP(t.data(), p.data(), 2, 2, theta.data());
    EXPECT_NEAR(theta[0], 307.09f, 0.01f);
    EXPECT_NEAR(theta[1], 307.09f, 0.01f);
    EXPECT_EQ(theta[2], 9.9e31f);
    EXPECT_EQ(theta[3], 9.9e31f);
}

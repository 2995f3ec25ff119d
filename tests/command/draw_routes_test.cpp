#include "command/draw_routes.h"

#include <gtest/gtest.h>

#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

using DrawRoutesTest = nimbo::testing::NimboTest;

// The front overlay of the table without a matched bulletin: one log line,
// status 0.
TEST_F(DrawRoutesTest, FrontOverlayWithoutABulletinSaysSo) {
    DrawRoutes r = DrawRoutes::standard();
    int32_t status = 7;
    r.plotfront(status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(runlog::captured_contains("PLOTFRONT: NO FRONT BULLETIN MATCHES THE OPEN FILE"));
}

} // namespace

#include "command/draw_routes.h"

#include <gtest/gtest.h>

#include "core/console/not_yet.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

using DrawRoutesTest = nimbo::testing::NimboTest;

// The front overlay of the table without a matched bulletin: one log line,
// status 0, and nothing remembered as not built.
TEST_F(DrawRoutesTest, FrontOverlayWithoutABulletinSaysSo) {
    DrawRoutes r = DrawRoutes::standard();
    int32_t status = 7;
    r.plotfront(status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(runlog::captured_contains("PLOTFRONT: NO FRONT BULLETIN MATCHES THE OPEN FILE"));
    EXPECT_TRUE(not_yet_built().empty());
}

} // namespace

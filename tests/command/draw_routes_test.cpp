#include "command/draw_routes.h"

#include <gtest/gtest.h>

#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

using DrawRoutesTest = nimbo::testing::NimboTest;

// The front overlay of the table without a matched bulletin: one log line,
// no failure.
TEST_F(DrawRoutesTest, FrontOverlayWithoutABulletinSaysSo) {
    DrawRoutes r = DrawRoutes::standard();
    nimbo::DrawStatus status = nimbo::DrawStatus::from_number(7);
    r.plotfront(status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_TRUE(runlog::captured_contains("PLOTFRONT: NO FRONT BULLETIN MATCHES THE OPEN FILE"));
}

} // namespace

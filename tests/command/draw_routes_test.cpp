#include "command/draw_routes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/not_yet.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

using DrawRoutesTest = nimbo::testing::NimboTest;

// Until their code lands, the routines of the table draw nothing, say so
// in the log, answer 301 where they have a status, and are remembered once
// each for the unattended run's closing line.
TEST_F(DrawRoutesTest, PendingRoutinesSayTheyAreNotBuiltYet) {
    DrawRoutes r = DrawRoutes::standard();
    int32_t status = 0;
    r.plotfront(status);
    r.plotfront(status);
    EXPECT_EQ(status, kNotYetAvailable);

    EXPECT_TRUE(runlog::captured_contains("NOT YET AVAILABLE: PLOTFRONT"));
    const std::vector<std::string> expected = {"PLOTFRONT"};
    EXPECT_EQ(not_yet_built(), expected);
}

} // namespace

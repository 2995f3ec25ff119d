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
    std::vector<float> grid(4, 1.0f), scratch(204, 0.0f);
    int32_t status = 0;
    r.vector(grid.data(), grid.data(), scratch.data(), {}, 2, 2, 0.0f, 'M', status);
    r.vector(grid.data(), grid.data(), scratch.data(), {}, 2, 2, 0.0f, 'M', status);
    EXPECT_EQ(status, kNotYetAvailable);
    r.plotfront(status);
    EXPECT_EQ(status, kNotYetAvailable);
    EXPECT_EQ(grid, std::vector<float>(4, 1.0f));

    EXPECT_TRUE(runlog::captured_contains("NOT YET AVAILABLE: VECTOR"));
    const std::vector<std::string> expected = {"VECTOR", "PLOTFRONT"};
    EXPECT_EQ(not_yet_built(), expected);
}

} // namespace

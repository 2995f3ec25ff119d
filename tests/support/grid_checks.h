// Checks on result grids shared by the diagnostic tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <span>

namespace nimbo::testing {

// Passes when no value of the grid is NaN or infinite; otherwise names the
// first value that is, with its offset. A missing value (9.9E31) is finite
// and passes.
inline ::testing::AssertionResult no_nan_or_inf(std::span<const float> grid) {
    for (std::size_t k = 0; k < grid.size(); ++k)
        if (!std::isfinite(grid[k]))
            return ::testing::AssertionFailure() << "value " << grid[k] << " at offset " << k;
    return ::testing::AssertionSuccess();
}

} // namespace nimbo::testing

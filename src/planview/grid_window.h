// The part of a stacked grid that a plan-view plot draws: the displayed
// window of the picture, and a working copy of it.
#pragma once

#include <cstdint>
#include <vector>

namespace nimbo {

// The window of the caller's grid that is drawn, counted from 1.
struct Window {
    int32_t i1 = 1, j1 = 1, width = 0, height = 0;
};

// The displayed window of a plan view (WINBLK's columns and rows, the map
// set up first when no plot has set the window yet).
Window plan_window();

// Fills the working copy from the window of the nx by ny grid; points
// outside the grid are missing. Returns the largest and smallest values
// below 1.0E25.
void copy_window(const float* grid, int32_t nx, int32_t ny, const Window& w,
                 std::vector<float>& work, float& largest, float& smallest);
// Writes the working copy back into the window of the grid.
void store_window(float* grid, int32_t nx, int32_t ny, const Window& w,
                  const std::vector<float>& work);

} // namespace nimbo

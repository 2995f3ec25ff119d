/*
 * Works out which part of a grid the plan view shows and moves that part to and from a separate
 * working array. plan_window gives the window in the grid's own numbering; copy_window and
 * store_window then take the same window, so values can be changed in the copy and written back to
 * the points they came from. A window may reach beyond the grid.
 */
#include "planview/grid_window.h"

#include <algorithm>
#include <cstddef>

#include "core/grid/missing.h"
#include "gridfile/records.h"
#include "maps/mapwindow.h"
#include "maps/records.h"

namespace nimbo {

Window plan_window() {
    if (WINBLK.window_set == 0) {
        MapWindowStatus st;
        SETQCN(999, 999, 999, st);
        ignore_status(st); // the set-up hands back no failure
    }
    Window w;
    // Both ends belong to the window: columns 11 to 20 make a width of 10.
    w.width = WINBLK.IXEST - WINBLK.IXWST + 1;
    w.height = WINBLK.IYNTH - WINBLK.IYSTH + 1;
    // Shifts picture columns to the grid's own, counted from 1: with the grid starting at column
    // 11, a window starting at 15 has i1 = 5.
    w.i1 = WINBLK.IXWST - GRDHDR.IXS + 1;
    w.j1 = WINBLK.IYSTH - GRDHDR.JYS + 1;
    if (GRDHDR.IXS == 0 && GRDHDR.JYS == 0) w.i1 = w.j1 = 1;
    return w;
}

namespace {

// Calls f(grid index, copy index) for every point of the window inside the
// nx by ny grid.
template <class F> void each_point(int32_t nx, int32_t ny, const Window& w, F f) {
    for (int32_t j = 0; j < w.height; ++j) {
        const int32_t gj = w.j1 + j;
        if (gj < 1 || gj > ny) continue;
        for (int32_t i = 0; i < w.width; ++i) {
            const int32_t gi = w.i1 + i;
            if (gi < 1 || gi > nx) continue;
            // The copy index depends only on the place in the window, so skipped points leave gaps
            // and do not shift later values. The cast comes before the product so that it is
            // formed in size_t.
            f(static_cast<std::size_t>(gj - 1) * nx + (gi - 1),
              static_cast<std::size_t>(j) * w.width + i);
        }
    }
}

} // namespace

void copy_window(const float* grid, int32_t nx, int32_t ny, const Window& w,
                 std::vector<float>& work, float& largest, float& smallest) {
    // If no value is present these starting values remain, leaving largest below smallest.
    largest = -9.0e31f;
    smallest = 9.0e31f;
    const auto extremes = [&](float v) {
        if (!is_missing(v)) {
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    };
    const std::size_t n = static_cast<std::size_t>(std::max(0, w.width)) *
                          static_cast<std::size_t>(std::max(0, w.height));
    // The last column is i1 - 1 + width: i1 = 3 and width 5 end at column 7, which still fits nx =
    // 7.
    if (n > 0 && w.i1 >= 1 && w.j1 >= 1 && w.i1 - 1 + w.width <= nx && w.j1 - 1 + w.height <= ny) {
        // A window inside the grid: its rows copied as they lie, each value
        // written once.
        work.clear();
        work.reserve(n);
        for (int32_t j = 0; j < w.height; ++j) {
            const float* row = grid + static_cast<std::size_t>(w.j1 - 1 + j) * nx + (w.i1 - 1);
            work.insert(work.end(), row, row + w.width);
        }
        for (const float v : work)
            extremes(v);
        return;
    }
    // Prefilled because each_point skips points outside the grid, which then stay missing.
    work.assign(n, GMISS);
    each_point(nx, ny, w, [&](std::size_t g, std::size_t k) {
        const float v = grid[g];
        work[k] = v;
        extremes(v);
    });
}

// Expects work to hold width times height values, as copy_window leaves it for the same window;
// entries for points outside the grid are not written.
void store_window(float* grid, int32_t nx, int32_t ny, const Window& w,
                  const std::vector<float>& work) {
    each_point(nx, ny, w, [&](std::size_t g, std::size_t k) { grid[g] = work[k]; });
}

} // namespace nimbo

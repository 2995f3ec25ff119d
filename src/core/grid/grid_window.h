// Window sweeps over i-fastest grids. Window bounds are 1-based and
// inclusive; an empty window (I2 < I1 or J2 < J1) visits nothing. The point
// functions take 0-based storage offsets, so the inner loops stay plain
// contiguous loops that the compiler vectorises.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nimbo {

// Offset of the point (i, j) (1-based) in a grid with leading dimension nx.
inline std::ptrdiff_t grid_at(int32_t nx, int32_t i, int32_t j) {
    return static_cast<std::ptrdiff_t>(j - 1) * nx + (i - 1);
}

// Calls point(k) for every window point, row by row, columns ascending.
template <class Point>
inline void for_window(int32_t nx, int32_t i1, int32_t i2, int32_t j1, int32_t j2, Point point) {
    if (i2 < i1 || j2 < j1) return;
    for (int32_t j = j1; j <= j2; ++j) {
        const std::ptrdiff_t first = grid_at(nx, i1, j);
        const std::ptrdiff_t last = grid_at(nx, i2, j);
        for (std::ptrdiff_t k = first; k <= last; ++k)
            point(k);
    }
}

// Number of points of an nx by ny grid (0 when either is not positive).
inline std::ptrdiff_t grid_points(int32_t nx, int32_t ny) {
    return nx > 0 && ny > 0 ? static_cast<std::ptrdiff_t>(nx) * ny : 0;
}

} // namespace nimbo

// What the grid diagnostics share on single planes of the display grid
// (NX by NY values, i west to east fastest, rows south to north): the
// points a missing value reaches through centred differences, the frame
// rules for the rows and columns a centred difference cannot reach, and
// the gradient over the map spacing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nimbo {

// One mark per point; 1 where the point is (or reads) a missing value.
using MissingMask = std::vector<unsigned char>;

// The offset of the 1-based point (i, j).
inline std::size_t plane_at(int32_t nx, int32_t i, int32_t j) {
    return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
           static_cast<std::size_t>(i - 1);
}

// Marks the points of `a` that are absent (is_absent) in `mask`, which is
// sized to `a` when empty.
void mark_absent(std::span<const float> a, MissingMask& mask);
// The points whose difference in x or y reads a marked point: each marked
// point marks itself and its four neighbours.
MissingMask spread(const MissingMask& mask, int32_t nx, int32_t ny);
// 9.9E31 at the marked points.
void write_missing(const MissingMask& mask, std::span<float> a);
// A copy of `a` with every absent value as 0, so that arithmetic on it
// stays finite; the mask says where the values were.
std::vector<float> finite_copy(std::span<const float> a);

// dA/dx and dA/dy over the whole grid (DDX, DDY), centred over twice the
// spacing grid `dmap` inside and one-sided at the frame.
void gradient(const float* a, const float* dmap, int32_t nx, int32_t ny, float* ax, float* ay);

// The derivatives of a wind (u, v) and a scalar s over the whole grid, as
// gradient() forms them from copies without missing values; `missing`
// marks the points whose differences read a missing value of u, v or s,
// and those without a map spacing.
struct WindScalarGradients {
    std::vector<float> ux, uy, vx, vy, sx, sy;
    MissingMask missing;
};
WindScalarGradients wind_scalar_gradients(const float* u, const float* v, const float* s,
                                          const float* dmap, int32_t nx, int32_t ny);

// How a frame is continued from the interior (i = 2..NX-1, j = 2..NY-1).
// The edges are 2 x the next point inward less the one after it:
//   kEdgeSum:  columns 1 and NX over rows 2..NY-1, rows 1 and NY over
//              columns 2..NX-1; each corner is the sum of its two edge
//              neighbours less its diagonal neighbour;
//   kDiagonal: the same edges; each corner is 2 x its diagonal neighbour
//              less the next point along the diagonal;
//   kFromRows: rows 1 and NY over every column, then columns 1 and NX over
//              every row (so the corners continue the new rows).
//   kCopy:     no extrapolation: columns 1 and NX take columns 2 and NX-1
//              over rows 2..NY-1, then rows 1 and NY take rows 2 and NY-1.
// A value read from a missing point is missing. With a single interior
// column (row) the frame takes its values; without an interior point every
// value becomes 9.9E31.
enum class FrameRule { kEdgeSum, kDiagonal, kFromRows, kCopy };
void fill_frame(float* g, int32_t nx, int32_t ny, FrameRule rule);

} // namespace nimbo

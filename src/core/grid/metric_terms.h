// The metric terms of a grid: how its lines of points spread apart, which
// the kinematics of a wind along the grid's axes carry beside the plain
// differences. On a latitude/longitude grid the columns close up towards
// the poles (the rows' spacing a cos(latitude)), on a conformal grid both
// spacings follow the map factor.
#pragma once

#include <cstdint>
#include <vector>

namespace nimbo {

// With hx the distance between neighbouring points along a row (the
// interval grid DX, "DMAP") and hy that along a column (row_intervals),
// over the window (one-sided at its edges, as DDX and DDY):
//   along_x = (d hy / dx) / hy,   along_y = (d hx / dy) / hx   (1/m).
// Then, for the components (u, v) along the grid's axes,
//   divergence  = du/dx + dv/dy + u along_x + v along_y
//   vorticity   = dv/dx - du/dy + v along_x - u along_y
//   stretching  = du/dx - dv/dy - u along_x + v along_y
//   shearing    = dv/dx + du/dy - v along_x - u along_y
// (on a latitude/longitude grid along_x = 0 and along_y = -tan(lat)/a).
// Both are 0 where an interval is under 1 m (a pole's row).
struct MetricTerms {
    std::vector<float> along_x, along_y;
};
MetricTerms metric_terms(const float* dx, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
                         int16_t j1, int16_t j2);
// The same with the intervals along the columns given.
MetricTerms metric_terms(const float* dx, const float* dy, int32_t nx, int32_t ny, int16_t i1,
                         int16_t i2, int16_t j1, int16_t j2);

} // namespace nimbo

// Reading values off grids and profiles: a grid at a fractional position
// (bicubic and bilinear), linear interpolation, and where a line meets a
// polyline. Filling the gaps of a section's level-by-point array is
// sections/vfill.h's.
//
// Grids are REAL arrays of nx by ny values, i fastest; positions are grid
// coordinates (1 at the first column or row).
#pragma once

#include <cstdint>

#include "core/console/statuses.h"
#include "core/grid/statuses.h"

namespace nimbo {
// The value of a point interpolation that found none.
inline constexpr float kNoPointValue = -9999.0f;
} // namespace nimbo

// The value of Z at (XP, YP) by the bicubic cubic-convolution stencil of
// 4 x 4 points; missing outer points (beyond the grid, or above 1E20) are
// replaced by linear extrapolation from the inner ones. On a grid point the
// point's own value comes back. 9.9E31 when too few points exist, or when
// the position is not a finite number.
void BILIN(const float* z, int32_t nx, int32_t ny, float xp, float yp, float& value);

// Bilinear values of Z at COUNT positions (XS(k), YS(k)); a position on the
// last column or row uses the last cell. -9999 where a corner is within 0.1
// of -9999, or where the position lies off the grid (below 1, beyond NX or
// NY, or not a number). ID plays no part; STATUS := kNoFailure.
void GR_INTP(int32_t id, const float* xs, const float* ys, int32_t count, int32_t nx, int32_t ny,
             const float* z, float* values, nimbo::GridValueStatus& status);

// The value at X on the straight line through (X1, Y1) and (X2, Y2).
float LINTERP(float x1, float y1, float x2, float y2, float x);

// For k = 1..n with C(k) > 0 and |OUT(k)| <= 1E-20:
// OUT(k) := A(k) + (C(k) - E(k)) / (C(k) - D(k)) * (B(k) - A(k)).
void VINTRP(const float* a, const float* b, const float* c, const float* d, const float* e,
            float* out, int32_t n);

// Intersections of the line through (SX(1), SY(1)) and (SX(2), SY(2)) with
// the NL-1 pieces of the polyline (LX, LY), in polyline order; at most
// LIMIT points into FX, FY, FOUND their count. STATUS: kNoFailure,
// kNoIntersection when none was found, kIntersectionLimit when the limit was
// reached.
void LNSGIN(const float* sx, const float* sy, const float* lx, const float* ly, int32_t nl,
            int32_t limit, int32_t& found, float* fx, float* fy, nimbo::IntersectionStatus& status);

// The first intersection of the polyline ahead of (X1, Y1) moving toward
// (X2, Y2), searched within (0, 1000) along the motion. kNoIntersectionAhead when none
// qualifies: the coordinate along the motion then holds the search bound and
// the other 9.9E31 (both 9.9E31 when the two points coincide).
// The program does not call it: its tests do.
void LNSGI1(float x1, float y1, float x2, float y2, int32_t nl, const float* lx, const float* ly,
            float& xo, float& yo, nimbo::IntersectionStatus& status);

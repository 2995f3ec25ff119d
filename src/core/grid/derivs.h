// Horizontal derivatives on the grid: x and y derivatives over a window,
// the interval grids, the advective product of a wind and a scalar gradient,
// and the vorticity and divergence of a staggered wind.
//
// Interval grids hold the distance in metres between neighbouring points.
// NAVBLK's fixed grid interval, when it is 1E-20 or more, replaces the
// y interval grid (DDY) or the grid spacing (VDDELS).
#pragma once

#include <cstdint>

// B := dA/dx over the window, centred inside it and one-sided at the
// window's own edge columns; DX is the x-interval grid. A neighbour above
// 1E29, an interval below 1 m or a divisor not above 1E-10 give 0 (never a
// missing value). Equal neighbours give 0: winds stored in whole m/s tie
// often, and a tie is no slope.
void DDX(const float* a, float* b, const float* dx, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
         int16_t j1, int16_t j2);
// B := dA/dy, likewise with rows; DY is read only when there is no fixed
// interval.
void DDY(const float* a, float* b, const float* dy, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
         int16_t j1, int16_t j2);
// DX := 2G and DY := 2G (both from G on entry; DX may be G).
void CALGRIDINT(const float* g, float* dx, float* dy, int32_t nx, int32_t ny);
// OUT := U dS/dx + V dS/dy over the window, neighbours clamped at the grid's
// edges. A missing neighbour of S (above 1E25) or a zero interval gives
// 9.9E31. Row 1 is then made a copy of row 2 over the window's columns.
void VDDELS(const float* s, const float* u, const float* v, float* out, const float* dxg,
            int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2);
// Relative vorticity of a staggered wind on the interior points of an n1 by
// n2 mass grid, and its area-weighted mean (NaN when there is no interior
// point). U, MU: leading dimension n1-2; V, MV: n1-1; M: n1; Z: n1-2.
void VORTI(const float* u, const float* v, float* z, float& avg, const float* m, const float* mu,
           const float* mv, float dx, float dy, int32_t n1, int32_t n2);
// Divergence of a staggered wind, likewise; D has leading dimension n1-3.
void DIVERG(const float* u, const float* v, float* d, float& avg, const float* mu, const float* mv,
            float dx, float dy, int32_t n1, int32_t n2);

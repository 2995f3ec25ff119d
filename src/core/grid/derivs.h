// Horizontal derivatives on the grid: x and y derivatives over a window,
// the interval grids, the advective product of a wind and a scalar gradient,
// and the vorticity and divergence of a staggered wind.
//
// Interval grids hold the distance in metres between neighbouring points.
// NAVBLK's fixed grid interval, when it is 1E-20 or more, replaces the
// y interval grid (DDY) or the grid spacing (VDDELS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// B := dA/dx over the window, centred inside it and one-sided at the
// window's own edge columns, except where the window is the whole grid and
// its columns close the circle (a global grid on display whole): the edge
// columns are then neighbours across the seam, centred too. DX is the
// x-interval grid. A neighbour above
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
// edges (or across the seam where its columns close the circle, as in
// DDX). A missing neighbour of S (above 1E25) or an interval under 1 m (a
// pole row) gives 9.9E31. Row 1 is then made a copy of row 2 over the
// window's columns.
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

namespace nimbo {

// The y-interval grid DDY works with, from the x-interval grid DX (both
// the distance between neighbouring points): the fixed grid interval where
// the grid has one (a latitude/longitude grid's rows lie the same distance
// apart everywhere, while its columns close up towards the poles), else DX
// times the grid's row-to-column ratio. N values; DY may be DX.
void row_intervals(const float* dx, float* dy, std::ptrdiff_t n);

// The map factors M, MU, MV of a staggered grid in the form VORTI works
// with, formed once for a grid (they belong to its navigation, not to the
// wind): for each row of vorticity, either the row's one value of 1/MU,
// 1/MV and M^2 where each factor is one value along the row (the solver's
// unit factors), or those three at every point; and each row's area weight,
// the sum of 1/M^2 along it. U/MU then becomes U x (1/MU), within a few
// ulps of the quotient.
struct VorticityFactors {
    struct Row {
        float qu = 1.0f, qv = 1.0f, m2 = 1.0f; // the row's one value of each
        std::ptrdiff_t at = -1; // else its points from here in `points`: 1/MU, 1/MV, M^2
        double weight = 0.0;    // the sum of 1/M^2 along the row
    };
    int32_t n1 = 0, n2 = 0;
    std::vector<float> first_mu; // MU of the first row of U
    std::vector<Row> rows;       // the rows of vorticity, 1..n2-2
    std::vector<float> points;

    // The factors of one grid (n1 by n2 mass points, as VORTI takes them);
    // the storage is kept from one grid to the next.
    void form(const float* m, const float* mu, const float* mv, int32_t n1, int32_t n2);
    // Every factor 1.
    static VorticityFactors unit(int32_t n1, int32_t n2);
};

} // namespace nimbo

// VORTI with the grid's factors formed beforehand: it reads U and V only,
// and the per-point factors where a row has them.
void VORTI(const float* u, const float* v, float* z, float& avg, const nimbo::VorticityFactors& f,
           float dx, float dy);

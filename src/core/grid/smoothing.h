// Grid filters, all in place: the nine-point smoother of the command
// language, a five-point filter over a window, and a Gaussian-weighted
// filter whose width follows a wavelength. No missing-value tests: missing
// values are averaged like others.
//
// Grids are REAL arrays of nx by ny values, i fastest.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"
#include "core/grid/statuses.h"

// Nine-point filter with the weight S (0..1): the centre weighs (1-S)^2,
// the side neighbours S(1-S)/2, the diagonal ones S^2/4. The first and last
// rows and columns get the three-point rule along their edge (in place,
// each point seeing its smoothed predecessor); the corners never change.
void SMOOTH1(float* a, int32_t nx, int32_t ny, float s);

// Five-point filter with weight X over the window, the neighbours clamped
// to the window; B receives the filtered window, which is then copied into
// A.
// The program does not call it: its tests do.
void SMOOTH(float* a, float* b, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1,
            int16_t j2, float x);

// Gaussian-weighted filter for the wavelength of N grid lengths (at least
// 2): sigma = L / (pi sqrt 2), half-width round(2 sigma) limited to 1..29.
// Near the edges the weights are renormalised over the points inside the
// grid, so a constant field stays constant.
void GWFS(float* a, int32_t n, int32_t nx, int32_t ny);

// Bilinear value of A (leading dimension NXD) at the column X and row Y;
// positions outside use the nearest cell (linear extrapolation). IRET := kNoFailure.
void INTR(const float* a, int32_t nx, int32_t ny, float x, float y, float& val,
          nimbo::GridValueStatus& iret, int32_t nxd, int32_t nyd);

namespace nimbo {

// The weights of GWFS for one wavelength argument: w(p, q) =
// g(p) g(q) / (pi sigma^2) with g(p) = exp(-p^2/sigma^2), except the centre
// weight, which makes the whole kernel sum to 1.
struct GwfsWeights {
    int32_t n = 0;    // the wavelength argument they were made for
    int32_t half = 0; // half-width W
    double sigma = 0;
    double norm = 0;   // 1 / (pi sigma^2)
    double centre = 0; // w(0, 0)
    double g[30] = {}; // g(0..W)
};

// The weights for N, computed once per wavelength and kept.
const GwfsWeights& gwfs_weights(int32_t n);

} // namespace nimbo

// Smoothing of lines in device units: a parametric (uniform Catmull-Rom)
// curve and a natural cubic spline in the chord length, both through every
// input point. Exact repeats of a point are dropped first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/console/statuses.h"
#include "graphics/statuses.h"

// The parametric curve over points first..last (1-based; 0 or out of range:
// the whole line): N(i) = trunc(chord / (step / density)) + 1 points per
// segment. Status kCurveTooLong, and the input unchanged, when the output
// would exceed `limit` points; two kept points or fewer come back unchanged.
void CV_PRMT(std::span<const float> x, std::span<const float> y, float density, int32_t limit,
             float step, int32_t first, int32_t last, std::vector<float>& xo,
             std::vector<float>& yo, nimbo::CurveStatus& status);
// The natural cubic spline in the chord length, with trunc(chord / (SMOSTP /
// density)) points inserted per segment. Status kSplineTooLong, and the input
// unchanged, when the output would exceed 10000 points; fewer than two kept
// points come back unchanged.
void DSPLIN(int32_t reserved, std::span<const float> x, std::span<const float> y, float density,
            std::vector<float>& xo, std::vector<float>& yo, nimbo::CurveStatus& status);

// The spline's parts on k points p (repeats already dropped): the
// tridiagonal system of the slopes, its solution, and the evaluation. End
// kind 1 gives natural ends (no curvature at the first and last points);
// kind 2, with three points or more, parabolic ends (the first and last
// segments quadratics: D1 + D2 = 2 (P2 - P1) / t1, likewise at the end).
struct SplineSystem {
    std::vector<double> lower, diag, upper, rx, ry; // rows of the system
    std::vector<double> chord;                      // k - 1 chords
    std::vector<int32_t> count;                     // points inserted per segment
};
void DMATRX(int32_t end_kind, std::span<const float> x, std::span<const float> y, float density,
            SplineSystem& s, int32_t& m, nimbo::CurveStatus& status);
void DGAUSS(SplineSystem& s, std::vector<double>& dx, std::vector<double>& dy,
            nimbo::CurveStatus& status);
void DESPLN(std::span<const float> x, std::span<const float> y, const SplineSystem& s,
            const std::vector<double>& dx, const std::vector<double>& dy, std::vector<float>& xo,
            std::vector<float>& yo, nimbo::CurveStatus& status);

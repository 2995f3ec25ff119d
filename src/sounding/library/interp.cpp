/*
 * Interpolates linearly between two given points, or down whole columns of levels. For a column,
 * LININT gathers one point's values from the level grids, and PFIND picks the interval for each
 * target.
 */
#include "sounding/library/interp.h"

#include <algorithm>
#include <vector>

float INTERP1(float Y1, float Y2, float X1, float X, float X2) {
    return static_cast<float>(Y1 + (static_cast<double>(X) - X1) / (static_cast<double>(X2) - X1) *
                                       (static_cast<double>(Y2) - Y1));
}

int32_t PFIND(float X, const float* A, int32_t N) {
    if (N < 1 || A[0] < X) return 1;
    for (int32_t i = 1; i < N; ++i)
        if (X > A[i]) return i;
    return N;
}

void LININT(const float* values, const float* coords, int32_t npts, int32_t nz,
            const float* targets, int32_t nt, float* out) {
    constexpr int32_t kMaxLevels = 50;
    const int32_t n = std::min(nz, kMaxLevels);
    std::vector<float> column(n), value(n);
    for (int32_t i = 0; i < npts; ++i) {
        for (int32_t k = 0; k < n; ++k) {
            column[k] = coords[static_cast<std::size_t>(k) * npts + i];
            value[k] = values[static_cast<std::size_t>(k) * npts + i];
        }
        for (int32_t t = 0; t < nt; ++t) {
            float& result = out[static_cast<std::size_t>(t) * npts + i];
            // A single level has no slope, so its value serves every target.
            if (n < 2) {
                result = n == 1 ? value[0] : 0.0f;
                continue;
            }
            // PFIND counts from 1 and can return n, which has no level after it. With coordinates
            // 1000, 850, 700 a target of 600 gives 3, cut to 2, so lower is 1 and the 850 to 700
            // slope is extended.
            const int32_t lower = std::min(PFIND(targets[t], column.data(), n), n - 1) - 1;
            const double slope = (static_cast<double>(value[lower + 1]) - value[lower]) /
                                 (static_cast<double>(column[lower + 1]) - column[lower]);
            result = static_cast<float>(value[lower] + slope * (targets[t] - column[lower]));
        }
    }
}

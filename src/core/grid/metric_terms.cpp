/*
 * Measures how each grid interval changes across the other axis, relative to its own length. The
 * shorter overload derives the column intervals from DX and hands over to the other, which takes
 * differences with DDX and DDY and then divides them inside the window.
 */
#include "core/grid/metric_terms.h"

#include <cstddef>

#include "core/grid/derivs.h"
#include "core/grid/grid_window.h"

namespace nimbo {

MetricTerms metric_terms(const float* dx, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
                         int16_t j1, int16_t j2) {
    std::vector<float> dy(static_cast<std::size_t>(grid_points(nx, ny)));
    row_intervals(dx, dy.data(), static_cast<std::ptrdiff_t>(dy.size()));
    return metric_terms(dx, dy.data(), nx, ny, i1, i2, j1, j2);
}

MetricTerms metric_terms(const float* dx, const float* dy, int32_t nx, int32_t ny, int16_t i1,
                         int16_t i2, int16_t j1, int16_t j2) {
    const auto n = static_cast<std::size_t>(grid_points(nx, ny));
    MetricTerms m{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    DDX(dy, m.along_x.data(), dx, nx, ny, i1, i2, j1, j2);
    DDY(dx, m.along_y.data(), dx, nx, ny, i1, i2, j1, j2);
    for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        // Until here along_x holds the plain difference: 0.5 over an interval of 100 becomes
        // 0.005.
        m.along_x[k] = dy[k] >= 1.0f ? m.along_x[k] / dy[k] : 0.0f;
        m.along_y[k] = dx[k] >= 1.0f ? m.along_y[k] / dx[k] : 0.0f;
    });
    return m;
}

} // namespace nimbo

/*
 * Converts temperature and pressure grids to potential temperature point by point, as flat arrays
 * sharing one index.
 */
#include "sections/thtmpp.h"

#include <cstddef>

#include "core/grid/missing.h"
#include "kit/trace.h"
#include "sounding/library/potential.h"

void THTMPP(const float* T, const float* P, int32_t nx, int32_t ny, float* THETA) {
    nimbo::trace("thtmpp start");
    // A zero or negative size gives no points, so THETA stays untouched; nx is widened before the
    // product.
    const std::size_t n = nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * ny : 0;
    for (std::size_t k = 0; k < n; ++k)
        THETA[k] = T[k] > nimbo::kOperatorMissing || P[k] > nimbo::kOperatorMissing
                       ? nimbo::GMISS
                       : THETAK(T[k], P[k]);
    nimbo::trace("thtmpp end");
}

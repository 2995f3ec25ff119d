/*
 * Turns a height field into the geostrophic wind by differencing it over the map spacing and
 * scaling the two slopes by g/f at each point of the window. WGEOSX takes the height from the top
 * slot of the stack, lets geostrophic_wind fill separate buffers, and then copies these over the
 * height and into the two slots above it.
 */
#include "diagnostics/dynamic/geostrophic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/derivs.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/planes.h"
#include "diagnostics/statuses.h"
#include "kit/trace.h"

namespace nimbo {

void geostrophic_wind(const float* z, const float* dint, const float* f, int32_t nx, int32_t ny,
                      int16_t i1, int16_t i2, int16_t j1, int16_t j2, float* ug, float* vg,
                      float* zx) {
    const std::size_t np = static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0);
    std::vector<float> dx(np, 0.0f), dy(np, 0.0f);
    DDY(z, dy.data(), dint, nx, ny, i1, i2, j1, j2);
    DDX(z, dx.data(), dint, nx, ny, i1, i2, j1, j2);
    MissingMask missing;
    // The derivatives at a point read its neighbours, so the mask of missing heights is widened
    // before it is used to reject points.
    mark_absent({z, np}, missing);
    missing = spread(missing, nx, ny);
    std::fill_n(ug, np, GMISS);
    std::fill_n(vg, np, GMISS);
    for (int32_t j = std::max<int32_t>(j1, 1); j <= std::min<int32_t>(j2, ny); ++j)
        for (int32_t i = std::max<int32_t>(i1, 1); i <= std::min<int32_t>(i2, nx); ++i) {
            // Written as a negated >=, the test also rejects an f that is not a number. With f =
            // 1E-4 and dZ/dy = 1E-4, ug is -9.80616 * 1E-4 / 1E-4, about -9.8 m/s.
            const std::size_t q = plane_at(nx, i, j);
            if (missing[q] || is_absent(dint[q]) || is_absent(f[q]) ||
                !(std::fabs(f[q]) >= kLeastCoriolis))
                continue;
            ug[q] = -kGeostrophicGravity * dy[q] / f[q];
            vg[q] = kGeostrophicGravity * dx[q] / f[q];
        }
    if (zx != nullptr) std::copy(dx.begin(), dx.end(), zx);
}

} // namespace nimbo

void WGEOSX(nimbo::GrdStk& stack, const float* dint, const float* f, int16_t i1, int16_t i2,
            int16_t j1, int16_t j2, nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    trace("wgeosx start");
    ierr = kNoRoomOnStack;
    const int n = stack.count;
    if (n >= 1 && stack.has_slot(n + 2)) {
        const std::size_t np = stack.points();
        // Slot N is both the input height and the home of ug, so it stays untouched until the
        // computation is finished.
        std::vector<float> ug(np), vg(np), zx(np);
        geostrophic_wind(stack.slot(n), dint, f, stack.nx, stack.ny, i1, i2, j1, j2, ug.data(),
                         vg.data(), zx.data());
        std::copy(ug.begin(), ug.end(), stack.slot(n));
        std::copy(vg.begin(), vg.end(), stack.slot(n + 1));
        std::copy(zx.begin(), zx.end(), stack.slot(n + 2));
        WRKNAM.set(n, "UGEO");
        WRKNAM.set(n + 1, "VGEO");
        stack.count = static_cast<int16_t>(n + 1);
        ierr = kNoFailure;
    }
    trace("wgeosx end");
}

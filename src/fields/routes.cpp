#include "fields/routes.h"

#include <span>

#include "diagnostics/convective/stability.h"
#include "diagnostics/dynamic/isentropic.h"
#include "diagnostics/dynamic/omega_estimate.h"
#include "fields/constlevels.h"
#include "fields/getit.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/moisture_grid.h"

namespace nimbo {

namespace {

void stored_field(const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t hour,
                  int32_t& status) {
    const std::size_t n =
        nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;
    GETIT(name, std::span<float>(grid, n), level, hour, status);
}

} // namespace

FieldRoutes FieldRoutes::standard() {
    FieldRoutes r;
    r.getit = stored_field;
    r.theta = ::THETA;
    r.mixr = ::MIXR;
    r.calcvtemp = virtual_temperature_field;
    r.calcdensity = ::CALCDENSITY;
    r.condpr = ::CONDPR;
    r.calcwbt = ::CALCWBT;
    r.calcwbz = ::CALCWBZ;
    r.getomegavvel = ::GETOMEGAVVEL;
    r.thetae = ::THETAE;
    r.getstab = ::GETSTAB;
    r.makepv = ::MAKEPV;
    r.maktht = ::MAKTHT;
    r.dptemp = ::DPTEMP;
    r.getconsthght = ::GETCONSTHGHT;
    r.getconstsigma = ::GETCONSTSIGMA;
    return r;
}

FieldRoutes& field_routes() {
    static FieldRoutes routes = FieldRoutes::standard();
    return routes;
}

} // namespace nimbo

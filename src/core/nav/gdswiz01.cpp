// Mercator grids.
#include <cmath>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/mercator_nav.h"
#include "kit/trace.h"

namespace kgds = nimbo::kgds;

// Converts points between grid coordinates and longitude/latitude on a Mercator grid: iopt 0 or 1
// reads xpts and ypts and writes rlon and rlat, and -1 goes the other way. Both loops pass each
// point to nav::store with a flag telling whether it could be placed on the grid. Another iopt
// converts nothing and leaves nret at 0; a description of another projection goes to
// gdswiz_fill_unhandled instead.
void GDSWIZ01(nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
              std::span<float> ypts, std::span<float> rlon, std::span<float> rlat, int32_t& nret,
              int32_t lrot, std::span<float> crot, std::span<float> srot) {
    using namespace nimbo;
    trace("GDSWIZ01 start ");
    if (kgds[kgds::kProjection] != 1) {
        gdswiz_fill_unhandled(iopt, npts, fill, xpts, ypts, rlon, rlat);
        trace("GDSWIZ01 end ");
        return;
    }
    const nav::MercatorNav m = nav::mercator_nav(kgds);
    const int32_t n = nav::point_count(npts, xpts, ypts, rlon, rlat, lrot, crot, srot);
    const auto inside = [&](float x, float y) {
        return x >= 0 && x <= m.xmax && y >= 0 && y <= m.ymax;
    };
    nret = 0;
    if (iopt == 0 || iopt == 1) {
        for (int32_t k = 0; k < n; ++k) {
            const bool ok = inside(xpts[k], ypts[k]);
            float lon = 0, lat = 0;
            if (ok) nav::mercator_to_earth(m, xpts[k], ypts[k], lat, lon);
            nav::store(ok, lon, lat, rlon[k], rlat[k], fill, nret);
        }
    } else if (iopt == -1) {
        for (int32_t k = 0; k < n; ++k) {
            bool ok = false;
            float x = 0, y = 0;
            // The poles are excluded because the Mercator y grows without bound towards 90
            // degrees. Passing here is not enough: the position found must also lie inside the
            // grid.
            if (std::fabs(rlon[k]) <= 360 && std::fabs(rlat[k]) < 90) {
                nav::mercator_to_grid(m, rlat[k], rlon[k], x, y);
                ok = inside(x, y);
            }
            nav::store(ok, x, y, xpts[k], ypts[k], fill, nret);
        }
    }
    if (iopt == 0 || iopt == 1 || iopt == -1) nav::earth_relative(lrot, n, crot, srot);
    trace("GDSWIZ01 end ");
}

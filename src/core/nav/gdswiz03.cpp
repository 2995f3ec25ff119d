// Lambert conformal grids, with the arithmetic of the single-point Lambert
// routines W3FBC4 and W3FBC5 (west-positive longitudes).
#include <cmath>

#include "core/format/fortran_format.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/lambert_cone.h"
#include "core/nav/navmath.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace kgds = nimbo::kgds;

namespace {

// Longitude word of the description as a west-positive longitude.
float west_of(int32_t word) {
    // Words count thousandths of a degree east. 265000 becomes -95000 and then 95 west; -95000
    // gives the same 95.
    return (word > 180000 ? word - 360000 : word) * -0.001f;
}

} // namespace

// Converts points on a Lambert grid, grid to earth for iopt 0 or 1 and earth to grid for -1,
// through one cone built before the loops. Points outside the grid get the fill value and are not
// counted in nret. With lrot 1 each converted point also gets its rotation in crot and srot; for
// filled points those two are left as they were.
void GDSWIZ03(nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
              std::span<float> ypts, std::span<float> rlon, std::span<float> rlat, int32_t& nret,
              int32_t lrot, std::span<float> crot, std::span<float> srot) {
    using namespace nimbo;
    using nav::kDpr;
    using nav::mod;
    if (TRCFLG) runlog::line((ListLine("GDSWIZ03 start ") << iopt).str());
    if (kgds[kgds::kProjection] != 3) {
        gdswiz_fill_unhandled(iopt, npts, fill, xpts, ypts, rlon, rlat);
        if (TRCFLG) runlog::line((ListLine("GDSWIZ03 end ") << nret).str());
        return;
    }
    const auto lambert = kgds::view<kgds::lambert>(kgds);
    const float h = nav::sign_pow(nav::bit(lambert[kgds::lambert::kPole], 128));
    const float lata = lambert[kgds::lambert::kLatin1] * 0.001f,
                latb = lambert[kgds::lambert::kLatin2] * 0.001f;
    float an;
    // With equal latitudes the general formula would be log(1) over log(1), that is 0/0, so the
    // tangent cone's sine is used: 25 degrees gives about 0.423. This constant serves only the
    // rotation; positions come from the cone below.
    if (lata == latb)
        an = std::sin(h * lata / kDpr);
    else
        an = std::log(std::cos(lata / kDpr) / std::cos(latb / kDpr)) /
             std::log(std::tan((90 * h - lata) / 2 / kDpr) / std::tan((90 * h - latb) / 2 / kDpr));
    const float lat1 = kgds[kgds::kLat1] * 0.001f;
    const float lon1 = west_of(kgds[kgds::kLon1]);
    const float spacing = static_cast<float>(grid_length_metres(kgds, kgds::lambert::kDx) * 0.001);
    const float orient = west_of(lambert[kgds::lambert::kOrientation]);
    const float orient_east = lambert[kgds::lambert::kOrientation] * 0.001f;
    // The cone of the single-point Lambert routines, computed once per call.
    const nav::LambertCone cone = nav::lambert_cone(iopt != -1, lat1, lon1, spacing, orient, lata);
    // Grid points count from 1, so the range 0 to nx + 1 accepts positions up to one column or row
    // outside the grid.
    const float xmax = static_cast<float>(kgds[kgds::kNx]) + 1,
                ymax = static_cast<float>(kgds[kgds::kNy]) + 1;
    const bool grid_relative = nav::bit(kgds[kgds::kResolution], 8);
    const int32_t n = nav::point_count(npts, xpts, ypts, rlon, rlat, lrot, crot, srot);
    const bool rotate = lrot == 1;
    const auto inside = [&](float x, float y) {
        return x >= 0 && x <= xmax && y >= 0 && y <= ymax;
    };
    const auto rotation = [&](int32_t k, float angle_term) {
        if (!rotate) return;
        if (grid_relative) {
            // The cone's turn, counter-clockwise on a cone about the south
            // pole.
            const float u = an * (mod(angle_term, 360.0f) - 180) / kDpr;
            crot[k] = std::cos(u);
            srot[k] = h * std::sin(u);
        } else {
            crot[k] = 1;
            srot[k] = 0;
        }
    };
    nret = 0;
    if (iopt == 0 || iopt == 1) {
        for (int32_t k = 0; k < n; ++k) {
            if (!inside(xpts[k], ypts[k])) {
                rlon[k] = fill;
                rlat[k] = fill;
                continue;
            }
            // Shared state, set again before each conversion. Points outside the grid skip it, and
            // first_point is true only for index 0.
            KGDBLK.nav_debug = false;
            KGDBLK.first_point = k == 0;
            float lat = 0, lon = 0;
            nav::lambert_to_earth(cone, xpts[k], ypts[k], lat, lon);
            ++nret;
            float east = -lon;
            if (east < 0) east += 360;
            // 3780 is ten full circles plus 180; the lambda takes the 180 off after the modulus,
            // which leaves a signed difference from the orientation. Orientation 265 and longitude
            // 270 give 3785, then 185, then 5 degrees. This must use the longitude from before the
            // sign flips below.
            rotation(k, 3780 - orient_east + east);
            // The output-grid and Lambert-pair conventions flip the sign of
            // converted longitudes; a fill value stays a fill value.
            if (MSCBLK.grib_word) lon = -lon;
            // Two independent flips: with both flags set they cancel and the longitude stays
            // west-positive, as it does with neither.
            if (LAMBPR) lon = -lon;
            rlat[k] = lat;
            rlon[k] = lon;
        }
    } else if (iopt == -1) {
        for (int32_t k = 0; k < n; ++k) {
            // Brings the input to west-positive 0 to 360: without LAMBPR, both 265 and -95 become
            // 95. The result replaces the caller's rlon, even for points that end up filled, and
            // the rotation below subtracts it because it counts westward.
            float lam = LAMBPR ? rlon[k] : -rlon[k];
            if (lam < 0) lam += 360;
            rlon[k] = lam;
            const float lat = rlat[k];
            // The pole opposite the cone's own is refused, since it lies infinitely far out on the
            // projection; the cone's own pole is accepted.
            if (std::fabs(lam) <= 360 && std::fabs(lat) <= 90 && h * lat != -90) {
                float x = 0, y = 0;
                nav::lambert_to_grid(cone, lat, lam, x, y);
                if (inside(x, y)) {
                    xpts[k] = x;
                    ypts[k] = y;
                    ++nret;
                    rotation(k, 3780 - orient_east - rlon[k]);
                    continue;
                }
            }
            xpts[k] = fill;
            ypts[k] = fill;
        }
    }
    if (TRCFLG) runlog::line((ListLine("GDSWIZ03 end ") << nret).str());
}

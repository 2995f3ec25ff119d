/*
 * Describes how a grid's points lie in storage and whether its rows close round the globe. IJKGDS0
 * boils the description down to a record of sizes, wrap and scan order, and IJKGDS1 uses it to
 * turn a column and row into a 1-based place, so the record has to be filled first. The functions
 * at the end take the circle length from the same record to judge the stored grid in KGDBLK,
 * NAVBLK and SUBWIN; there 0 means no closed circle.
 */
#include <algorithm>
#include <cmath>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/navmath.h"
#include "core/nav/records.h"

namespace kgds = nimbo::kgds;

namespace {

using nimbo::nav::mod;

// Longitude increment of a row running from word 5 to word 8 (a
// latitude/longitude or Gaussian grid), in the direction the scanning mode
// gives.
float wrap_dlon(const nimbo::Kgds& kgds) {
    const float rlon1 = kgds[kgds::kLon1] * 0.001f,
                rlon2 = kgds::view<kgds::ends>(kgds)[kgds::ends::kLon2] * 0.001f;
    const float span1 = static_cast<float>(kgds[kgds::kNx] - 1);
    // Taking 1 off before the mod and adding it after makes equal end longitudes a full 360
    // degrees instead of 0. With 360 columns from 0 to 359 this gives 359 / 359 = 1 degree.
    if (nimbo::nav::bit(kgds[kgds::kScanMode], 128) == 0)
        return (mod(rlon2 - rlon1 - 1 + 3600, 360.0f) + 1) / span1;
    return -(mod(rlon1 - rlon2 - 1 + 3600, 360.0f) + 1) / span1;
}

// Points in a full circle, 0 when the row does not close it.
int32_t full_circle(const nimbo::Kgds& kgds) {
    const int32_t w = nimbo::nav::nint(360.0f / std::fabs(wrap_dlon(kgds)));
    // 361 columns from 0 to 360 still give a circle of 360; 359 columns at 1 degree give 0.
    return kgds[kgds::kNx] < w ? 0 : w;
}

} // namespace

void IJKGDS0(const nimbo::Kgds& kgds, nimbo::WrapRecord& ijkgds) {
    using nimbo::nav::bit;
    const int32_t iproj = kgds[kgds::kProjection];
    int32_t im = kgds[kgds::kNx], jm = kgds[kgds::kNy];
    int32_t nscan = bit(kgds[kgds::kScanMode], 32);
    const int32_t kscan = (iproj == 201 || iproj == 203) ? bit(kgds[kgds::kScanMode], 256) : 0;
    int32_t iwrap = 0, jwrap1 = 0, jwrap2 = 0;
    if (iproj == 0) {
        iwrap = full_circle(kgds);
        // Crossing a pole moves a point half a circle along, which needs an even number of
        // columns.
        if (iwrap > 0 && iwrap % 2 == 0) {
            const float rlat1 = kgds[kgds::kLat1] * 0.001f,
                        rlat2 = kgds::view<kgds::latlon>(kgds)[kgds::latlon::kLat2] * 0.001f;
            const float dlat = std::fabs(rlat2 - rlat1) / static_cast<float>(jm - 1);
            // A row on the pole is not repeated, so row 0 mirrors to 2 - 0 = 2; with the first row
            // half a step off the pole, row 0 mirrors to row 1.
            if (std::fabs(rlat1) > 90 - 0.25f * dlat)
                jwrap1 = 2;
            else if (std::fabs(rlat1) > 90 - 0.75f * dlat)
                jwrap1 = 1;
            if (std::fabs(rlat2) > 90 - 0.25f * dlat)
                jwrap2 = 2 * jm;
            else if (std::fabs(rlat2) > 90 - 0.75f * dlat)
                jwrap2 = 2 * jm + 1;
        }
    } else if (iproj == 1) {
        iwrap = full_circle(kgds);
    } else if (iproj == 4) {
        iwrap = full_circle(kgds);
        if (iwrap > 0 && iwrap % 2 == 0 &&
            jm == 2 * kgds::view<kgds::gaussian>(kgds)[kgds::gaussian::kCircles]) {
            jwrap1 = 1;
            jwrap2 = 2 * jm + 1;
        }
    } else if (iproj == 201) {
        im = kgds::view<kgds::egrid>(kgds)[kgds::egrid::kColumns];
        jm = kgds::view<kgds::egrid>(kgds)[kgds::egrid::kRows];
        nscan = 2;
    } else if (iproj == 202) {
        im = kgds::view<kgds::egrid>(kgds)[kgds::egrid::kColumns];
        jm = kgds::view<kgds::egrid>(kgds)[kgds::egrid::kRows];
    } else if (iproj == 203) {
        nscan = 3;
    }
    ijkgds = {im, jm, iwrap, jwrap1, jwrap2, nscan, kscan};
}

int32_t IJKGDS1(int32_t i, int32_t j, const nimbo::WrapRecord& ijkgds) {
    const auto [im, jm, iwrap, jwrap1, jwrap2, nscan, kscan] = ijkgds;
    int32_t i1 = i, j1 = j;
    if (iwrap > 0) {
        // Column 0 of a 360 circle becomes 360 and column 361 becomes 1.
        i1 = mod(i - 1 + iwrap, iwrap) + 1;
        if (j < 1 && jwrap1 > 0) {
            j1 = jwrap1 - j;
            i1 = mod(i1 - 1 + iwrap / 2, iwrap) + 1;
        } else if (j > jm && jwrap2 > 0) {
            j1 = jwrap2 - j;
            i1 = mod(i1 - 1 + iwrap / 2, iwrap) + 1;
        }
    }
    if (nscan == 0) return (i1 >= 1 && i1 <= im && j1 >= 1 && j1 <= jm) ? i1 + (j1 - 1) * im : 0;
    if (nscan == 1) return (i1 >= 1 && i1 <= im && j1 >= 1 && j1 <= jm) ? j1 + (i1 - 1) * jm : 0;
    const int32_t s = (jm - kscan + 1) / 2;
    // Staggered grids: q is the storage row and p the position along it in half steps, so
    // neighbours in one row differ by 2 in p.
    const int32_t p = i1 + j1 - s;
    const int32_t q = s + kscan + j1 - i1;
    if (p > 0 && p < 2 * im && q > 0 && q <= jm) {
        if (nscan == 2) return (p + (q - 1) * (2 * im - 1) - kscan + 1) / 2;
        return (p + 1) / 2 + im * (q - 1);
    }
    return 0;
}

int32_t nimbo::circle_columns(const Kgds& kgds) {
    WrapRecord w{};
    IJKGDS0(kgds, w);
    return w[2];
}

int32_t nimbo::stored_circle() {
    if (KGDBLK.CGRFLG) return 0;
    const int32_t circle = circle_columns(KGDBLK.KGDS);
    const NavBlk& n = NAVBLK;
    return circle > 0 && n.IXS == 1 && (n.IXE == circle || n.IXE == circle + 1) ? circle : 0;
}

int32_t nimbo::window_circle(int32_t nx) {
    const int32_t circle = stored_circle();
    const SubWin& w = SUBWIN;
    const int32_t s = std::max(w.ISBSKP, 1);
    if (circle <= 0 || nx < 3 || w.i2 - w.i1 != (nx - 1) * s) return 0;
    // 180 columns at stride 2 fill a circle of 360; 181 repeat the first one and count as 180.
    if (nx * s == circle) return nx;
    if ((nx - 1) * s == circle) return nx - 1;
    return 0;
}

int32_t nimbo::seam_columns() {
    const int32_t circle = stored_circle();
    return circle > 0 && NAVBLK.IXE == circle ? circle : 0;
}

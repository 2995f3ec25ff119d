// Gaussian grids: rows at the Gaussian latitudes, computed once for each
// number of latitudes.
#include <array>
#include <cmath>

#include "core/nav/gaussian.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/navmath.h"
#include "kit/trace.h"

namespace kgds = nimbo::kgds;

namespace {

constexpr int32_t kMaxLatitudes = 2000;

} // namespace

// Converts points on a Gaussian grid, whose rows are unevenly spaced, by interpolating in a table
// of latitudes. j0 is the table row of the grid's first row and hj the direction in which grid
// rows walk the table, so grid row y is table row j0 + hj * (y - 1); both directions of conversion
// rest on that relation. Longitudes are evenly spaced and need only dlon.
void GDSWIZ04(nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
              std::span<float> ypts, std::span<float> rlon, std::span<float> rlat, int32_t& nret,
              int32_t lrot, std::span<float> crot, std::span<float> srot) {
    using namespace nimbo;
    using nav::kDpr;
    using nav::mod;
    trace("GDSWIZ04 start ");
    // Another projection yields 0 here, so the single range test below turns away both foreign
    // descriptions and counts the static tables cannot hold.
    const int32_t ng =
        kgds[kgds::kProjection] == 4 ? 2 * kgds::view<kgds::gaussian>(kgds)[kgds::gaussian::kCircles]
                                     : 0;
    if (ng > kMaxLatitudes || ng < 1) {
        gdswiz_fill_unhandled(iopt, npts, fill, xpts, ypts, rlon, rlat);
        trace("GDSWIZ04 end ");
        return;
    }
    const int32_t im = kgds[kgds::kNx], jm = kgds[kgds::kNy];
    const float rlat1 = kgds[kgds::kLat1] * 0.001f, rlon1 = kgds[kgds::kLon1] * 0.001f,
                rlon2 = kgds::view<kgds::gaussian>(kgds)[kgds::gaussian::kLon2] * 0.001f;
    const float hi = nav::sign_pow(nav::bit(kgds[kgds::kScanMode], 128));
    const int32_t hj = nav::bit(kgds[kgds::kScanMode], 64) ? -1 : 1;
    // Taking 1 off before the modulus and adding it back keeps a full circle at 360 instead of 0.
    // From 0 to -1.875 with 192 columns: 3597.125 becomes 357.125, then 358.125, and over 191
    // steps gives 1.875. The sign follows the scan direction.
    const float dlon =
        hi * (mod(hi * (rlon2 - rlon1) - 1 + 3600, 360.0f) + 1) / static_cast<float>(im - 1);

    // Latitudes north to south, with mirror values beyond the poles; kept
    // for the next call on as many latitudes (the single-point conversions
    // call once a point).
    // `alat`, `slat`, `wlat` and `listed`: made again for another number of
    // latitudes: needs no reset.
    static std::array<float, kMaxLatitudes + 2> alat;
    static std::array<float, kMaxLatitudes> slat, wlat;
    static int32_t listed = 0;
    if (ng != listed) {
        SPLAT(4, ng, slat, wlat);
        for (int32_t j = 1; j <= ng; ++j)
            alat[j] = kDpr * std::asin(slat[j - 1]);
        // Mirror rows across the poles: a first latitude of 88.572 gives 91.428 here and -91.428
        // at the far end. They let points between the last row and the pole be interpolated like
        // the others.
        alat[0] = 180 - alat[1];
        alat[ng + 1] = -alat[0];
        listed = ng;
    }
    // Picks the table row nearest the first latitude by comparing with midpoints, so a value
    // rounded to thousandths still finds its row.
    int32_t j0 = 1;
    while (j0 < ng && rlat1 < (alat[j0] + alat[j0 + 1]) / 2)
        ++j0;

    const float xmin = 0, ymin = 0.5f;
    // A grid that closes the circle gets one more column: 192 columns of 1.875 degrees make 360,
    // so x may reach 194.
    const float xmax =
        static_cast<float>(im == nav::nint(360.0f / std::fabs(dlon)) ? im + 2 : im + 1);
    const float ymax = static_cast<float>(jm) + 0.5f;
    const auto inside = [&](float x, float y) {
        return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
    };
    // A row beyond the latitude table (a description whose rows outnumber its
    // latitudes) has no latitude.
    const auto in_table = [&](int32_t r) { return r >= 0 && r <= ng + 1; };
    const int32_t n = nav::point_count(npts, xpts, ypts, rlon, rlat, lrot, crot, srot);

    nret = 0;
    if (iopt == 0 || iopt == 1) {
        for (int32_t k = 0; k < n; ++k) {
            const float x = xpts[k], y = ypts[k];
            bool ok = false;
            float lon = 0, lat = 0;
            if (inside(x, y)) {
                // For y below 1, j is 0 and the pair is the row before the first and the first.
                // With j0 1, y = 0.5 lies halfway between the mirror row and row 1, which is
                // exactly 90 degrees.
                const int32_t j = std::min(static_cast<int32_t>(y), jm);
                const int32_t ra = j0 + hj * (j - 1), rb = j0 + hj * j;
                ok = in_table(ra) && in_table(rb);
                if (ok) {
                    // In double: the circles added keep the longitude's digits.
                    lon = static_cast<float>(std::fmod(kgds[kgds::kLon1] / 1000.0 + 3600 +
                                                           static_cast<double>(dlon) * (x - 1.0),
                                                       360.0));
                    lat = alat[ra] + (y - static_cast<float>(j)) * (alat[rb] - alat[ra]);
                }
            }
            nav::store(ok, lon, lat, rlon[k], rlat[k], fill, nret);
        }
    } else if (iopt == -1) {
        for (int32_t k = 0; k < n; ++k) {
            const float lon = rlon[k], lat = rlat[k];
            bool ok = false;
            float x = 0, y = 0;
            if (std::fabs(lon) <= 360 && std::fabs(lat) <= 90) {
                x = 1 + hi * mod(hi * (lon - rlon1) + 3600, 360.0f) / dlon;
                // A guess from even spacing, then corrected until alat[r] >= lat >= alat[r + 1].
                // The steps of two come first and the steps of one after them, which together mend
                // a guess up to three rows off. Since the mirror rows lie beyond 90 degrees, r
                // stays within 0 to ng and r + 1 within the table.
                int32_t r = std::min(
                    static_cast<int32_t>(static_cast<float>(ng + 1) / 180 * (90 - lat)), ng);
                if (lat > alat[r]) r = std::max(r - 2, 0);
                if (alat[r + 1] > lat) r = std::min(r + 2, ng);
                if (lat > alat[r]) r = r - 1;
                if (alat[r + 1] > lat) r = r + 1;
                // Turns table rows back into grid rows. With hj -1, j0 94 and r 93, ya is 2 and yb
                // is 1, so y falls as the latitude goes south.
                const float ya = static_cast<float>(1 + hj * (r - j0));
                const float yb = static_cast<float>(1 + hj * (r + 1 - j0));
                y = ya + (alat[r] - lat) / (alat[r] - alat[r + 1]) * (yb - ya);
                ok = inside(x, y);
            }
            nav::store(ok, x, y, xpts[k], ypts[k], fill, nret);
        }
    }
    if (iopt == 0 || iopt == 1 || iopt == -1) nav::earth_relative(lrot, n, crot, srot);
    trace("GDSWIZ04 end ");
}

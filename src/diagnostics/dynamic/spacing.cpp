/*
 * Measures the distances from the grid's centre point to its west and south neighbours, from
 * latitudes and longitudes or, failing that, from the map spacing field. A point without a
 * position yields distance 0, which the usability test then rejects, so one check covers bad
 * positions and coincident points. interval_weighted is a separate step that scales spacings
 * already found.
 */
#include "diagnostics/dynamic/spacing.h"

#include <cmath>
#include <numbers>

#include "core/format/fixed_text.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "fields/routes.h"

namespace nimbo {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// Missing values such as 9.9E31 fail this bound too.
bool has_position(float v) {
    return std::fabs(v) < 988.0f; // false for NaN too
}

// Distance from point a to point b (offsets into the grids), or 0 when
// either point has no position.
double distance(const float* lat, const float* lon, std::ptrdiff_t a, std::ptrdiff_t b) {
    if (!has_position(lat[a]) || !has_position(lat[b]) || !has_position(lon[a]) ||
        !has_position(lon[b]))
        return 0.0;
    double dlon = static_cast<double>(lon[b]) - lon[a];
    // From 179.5 to -179.5 the raw difference is -359, which becomes 1 degree. The position check
    // keeps the values below 988, so the loops end after a few turns.
    while (dlon > 180.0)
        dlon -= 360.0;
    while (dlon <= -180.0)
        dlon += 360.0;
    const double mean_lat = 0.5 * (static_cast<double>(lat[a]) + lat[b]) * kRad;
    const double x = 2.0 * kHalfEarthRadius * std::cos(mean_lat) * dlon * kRad;
    const double y = 2.0 * kHalfEarthRadius * (static_cast<double>(lat[b]) - lat[a]) * kRad;
    return std::sqrt(x * x + y * y);
}

bool usable(float d) {
    return std::isfinite(d) && d > 0.0f;
}

} // namespace

bool centre_spacing(const float* lat, const float* lon, int32_t nx, int32_t ny,
                    CentreSpacing& out) {
    const int32_t ic = nx / 2, jc = ny / 2;
    // Halves below 2 mean fewer than four points in that direction, so c - 1 or c - nx would not
    // be a proper neighbour.
    if (ic < 2 || jc < 2) return false;
    const std::ptrdiff_t c = grid_at(nx, ic, jc);
    const CentreSpacing s{static_cast<float>(distance(lat, lon, c - 1, c)),
                          static_cast<float>(distance(lat, lon, c - nx, c))};
    if (!usable(s.dx) || !usable(s.dy)) return false;
    out = s;
    return true;
}

bool map_centre_spacing(int32_t nx, int32_t ny, CentreSpacing& out, std::vector<float>* dmap) {
    const std::size_t n = static_cast<std::size_t>(grid_points(nx, ny));
    std::vector<float> d(n), lat(n), lon(n);
    FieldStatus sd, sa, so;
    field_routes().mpfltn(d, C8("DMAP"), sd);
    field_routes().mpfltn(lat, C8("ALAT"), sa);
    field_routes().mpfltn(lon, C8("ALON"), so);
    bool ok =
        sa == kNoFailure && so == kNoFailure && centre_spacing(lat.data(), lon.data(), nx, ny, out);
    // This also serves grids of two or three points a side, which centre_spacing refuses; the size
    // test keeps the centre index at 1 or more.
    if (!ok && sd == kNoFailure && nx >= 2 && ny >= 2) {
        const float centre = d[static_cast<std::size_t>(grid_at(nx, nx / 2, ny / 2))];
        ok = usable(centre) && !is_missing(centre);
        if (ok) out = {centre, centre};
    }
    if (dmap) {
        if (sd == kNoFailure)
            *dmap = std::move(d);
        else
            dmap->clear();
    }
    return ok;
}

// With dx = 1000 and G of 0.5 at the west neighbour and 1.0 at the centre, the result is 750.
CentreSpacing interval_weighted(CentreSpacing s, const float* g, int32_t nx, int32_t ny) {
    const int32_t ic = nx / 2, jc = ny / 2;
    const std::ptrdiff_t c = grid_at(nx, ic, jc);
    // Without a west (south) neighbour the centre's own G stands for both.
    s.dx *= 0.5f * (g[ic >= 2 ? c - 1 : c] + g[c]);
    s.dy *= 0.5f * (g[jc >= 2 ? c - nx : c] + g[c]);
    return s;
}

} // namespace nimbo

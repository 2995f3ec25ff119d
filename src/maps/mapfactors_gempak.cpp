// The map fields of a GEMPAK grid, computed from its description.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/mapfactors.h"
#include "maps/navaids.h"

using namespace nimbo;

namespace {

// A longitude brought into (-180, 180].
float folded(float lon) {
    lon = std::fmod(lon, 360.0f);
    if (lon > 180) lon -= 360;
    if (lon <= -180) lon += 360;
    return lon;
}

// Where the navigation of a description counts grid coordinates from: the
// first point of a latitude/longitude grid (offsets from it), the pole of
// a polar-stereographic grid on the sphere while no custom grid is active,
// else nothing (column 1 is 1).
std::pair<float, float> coordinate_origin(const Kgds& k) {
    if (k[kgds::kProjection] == 0) return {1.0f, 1.0f};
    if (k[kgds::kProjection] == 5 && (k[kgds::kResolution] & 64) == 0 && !KGDBLK.CGRFLG) {
        float pi = 0, pj = 0;
        description_pole(k, pi, pj);
        return {pi, pj};
    }
    return {0.0f, 0.0f};
}

// Latitude and longitude (degrees, east, in (-180, 180]) of every point of a
// description, kept for the next call on the same description.
struct PointLists {
    Kgds kgds{};
    int32_t npts = -1;
    bool custom = false;
    std::vector<float> lat, lon;

    bool holds(const Kgds& k, int32_t n) const {
        return npts == n && kgds == k && custom == KGDBLK.CGRFLG;
    }
};

const PointLists& point_lists(int32_t npts) {
    // The lists of the last grid and size: needs no reset.
    static PointLists cache;
    const Kgds& k = KGDBLK.KGDS;
    if (cache.holds(k, npts)) return cache;
    const auto n = static_cast<std::size_t>(std::max(npts, 0));
    const int32_t nx = std::max(k[kgds::kNx], 1);
    const auto [oi, oj] = coordinate_origin(k);
    std::vector<float> x(n), y(n);
    for (std::size_t p = 0; p < n; ++p) {
        x[p] = static_cast<float>(static_cast<int32_t>(p) % nx + 1) - oi;
        y[p] = static_cast<float>(static_cast<int32_t>(p) / nx + 1) - oj;
    }
    cache.lat.assign(n, GMISS);
    cache.lon.assign(n, GMISS);
    // The navigation may rewrite words of its description and flags of
    // its records; the Lambert navigation hands longitudes out west-
    // positive (turned by the output-grid word and the Lambert-pair flag),
    // as does the latitude/longitude navigation of the WAFS-style files.
    Kgds copy = k;
    int32_t nret = 0;
    GDSWIZ(copy, 1, npts, GMISS, x, y, cache.lon, cache.lat, nret);
    const bool west = k[kgds::kProjection] == 3 ? MSCBLK.grib_word == LAMBPR
                                                : k[kgds::kProjection] == 0 && KGDBLK.WAFSFLG != 0;
    for (float& v : cache.lon)
        if (!is_missing(v)) v = folded(west ? -v : v);
    cache.kgds = k;
    cache.npts = npts;
    cache.custom = KGDBLK.CGRFLG;
    return cache;
}

// The distance between neighbouring displayed points along the row at
// column c: half the way between the points `stride` columns either side,
// or the way to the one neighbour at the ends of a row.
float row_step(const PointLists& p, int32_t nxd, int32_t stride, int32_t c, std::size_t idx) {
    const int32_t w = std::max(c - stride, 1), e = std::min(c + stride, nxd);
    if (e == w) return GMISS;
    const std::size_t a = idx - static_cast<std::size_t>(c - w);
    const std::size_t b = idx + static_cast<std::size_t>(e - c);
    if (is_missing(p.lat[a]) || is_missing(p.lat[b])) return GMISS;
    const double d = great_circle_metres(p.lat[a], p.lon[a], p.lat[b], p.lon[b]);
    return static_cast<float>(d * stride / (e - w));
}

enum class Field { Lat, Lon, Dmap, Coriolis, North, Mask, Column, Row, None };

Field field_of(const C8& name) {
    static constexpr std::pair<const char*, Field> kNames[] = {
        {"ALAT", Field::Lat},      {"ALON", Field::Lon},   {"DMAP", Field::Dmap},
        {"FFFF", Field::Coriolis}, {"EDIR", Field::North}, {"MSG0", Field::Mask},
        {"GRDX", Field::Column},   {"GRDY", Field::Row},
    };
    for (const auto& [text, f] : kNames)
        if (name == text) return f;
    return Field::None;
}

} // namespace

void MKLTLNGMPK(const C8& name, std::span<float> grid, int32_t nxs, int32_t nys, int32_t npts,
                MapFieldStatus& status) {
    trace("MKLTLNGMPK start " + name.str());
    status = kMapFieldMissing;
    const Field f = field_of(name);
    if (f == Field::None) {
        trace("MKLTLNGMPK end ");
        return;
    }
    const int32_t nxd = KGDBLK.KGDS[kgds::kNx], nyd = KGDBLK.KGDS[kgds::kNy];
    const int32_t stride = std::max(SUBWIN.ISBSKP, 1);
    const bool grid_north = NAVBLK.IPJTYP == "MERC" || NAVBLK.IPJTYP == "LTLN";

    static const PointLists none;
    const bool positions = f == Field::Lat || f == Field::Lon || f == Field::Dmap ||
                           f == Field::Coriolis || (f == Field::North && !grid_north);
    const PointLists& p = positions ? point_lists(npts) : none;
    switch (f) {
    case Field::Lat:
    case Field::Lon:
        runlog::line(" CALCULATING GRID POINT LATS/LONS ");
        break;
    case Field::Dmap:
    case Field::Coriolis:
        runlog::line(" CALCULATING GRID POINT DMAP/FFFF");
        break;
    case Field::North:
        runlog::line(" CALCULATING GRID POINT NORTH DIRECTION OFFSET");
        break;
    case Field::Column:
        runlog::line(" CALCULATING GRID POINT X DIRECTION");
        break;
    case Field::Row:
        runlog::line(" CALCULATING GRID POINT Y DIRECTION");
        break;
    default:
        break;
    }

    const auto value = [&](int32_t c, int32_t r) -> float {
        switch (f) {
        case Field::Mask:
            return 1.0f;
        case Field::Column:
            return static_cast<float>(c - NAVBLK.IXS + 1);
        case Field::Row:
            return static_cast<float>(r - NAVBLK.JYS + 1);
        default:
            break;
        }
        if (f == Field::North && grid_north) return 0.0f;
        if (c < 1 || r < 1 || c > nxd || r > nyd) return GMISS;
        const auto idx = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nxd) +
                         static_cast<std::size_t>(c - 1);
        if (idx >= p.lat.size() || is_missing(p.lat[idx])) return GMISS;
        const float lat = p.lat[idx], east = p.lon[idx];
        switch (f) {
        case Field::Lat:
            return lat;
        case Field::Lon:
            return -east; // positive west
        case Field::North:
            return folded(NAVBLK.GLONVT + east);
        case Field::Coriolis:
            return coriolis_parameter(lat);
        default:
            return row_step(p, nxd, stride, c, idx);
        }
    };

    const std::size_t room = grid.size();
    for (int32_t j = 0; j < nys; ++j) {
        const int32_t r = SUBWIN.j1 + j * stride;
        for (int32_t i = 0; i < nxs; ++i) {
            const auto k = static_cast<std::size_t>(j) * static_cast<std::size_t>(nxs) +
                           static_cast<std::size_t>(i);
            if (k >= room) break;
            grid[k] = value(SUBWIN.i1 + i * stride, r);
        }
    }
    if (f == Field::Coriolis) runlog::line(" WRITE FFFF");
    status = kNoFailure;
    trace("MKLTLNGMPK end ");
}

// The map fields of a GEMPAK grid, computed from its description.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/mapfactors.h"

using namespace nimbo;

namespace {

constexpr float kDegree = 0.017453292f;       // radians per degree
constexpr float kEquatorBand = 2.5256088E-5f; // Coriolis parameter near 10 degrees

// Latitude and longitude of every point of a description, as the
// navigation lists them, kept for the next call on the same description.
struct PointLists {
    Kgds kgds{};
    int32_t npts = -1;
    bool grib_word = false, lambert_pair = false;
    int32_t reader = 0;
    std::vector<float> lat, lon;

    bool holds(const Kgds& k, int32_t n) const {
        return npts == n && kgds == k && grib_word == MSCBLK.grib_word && lambert_pair == LAMBPR &&
               reader == KGDBLK.WAFSFLG;
    }
};

const PointLists& point_lists(int32_t npts) {
    static PointLists cache;
    const Kgds& k = KGDBLK.KGDS;
    if (cache.holds(k, npts)) return cache;
    const auto n = static_cast<std::size_t>(std::max(npts, 0));
    std::vector<float> x(n), y(n);
    cache.lat.assign(n, GMISS);
    cache.lon.assign(n, GMISS);
    Kgds copy = k; // the navigation may rewrite words of its description
    int32_t nret = 0;
    GDSWIZ(copy, 0, npts, GMISS, x, y, cache.lon, cache.lat, nret);
    cache.kgds = k;
    cache.npts = npts;
    cache.grib_word = MSCBLK.grib_word;
    cache.lambert_pair = LAMBPR;
    cache.reader = KGDBLK.WAFSFLG; // as the navigation left it
    return cache;
}

// The difference of two longitudes, taken the short way round.
float lon_difference(float a, float b) {
    float d = a - b;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Sizes and spacing of the description and the sub-window walk.
struct Layout {
    int32_t nxd = 0, nyd = 0; // columns and rows of the description
    int32_t stride = 1;
    float metres = 0; // spacing of the displayed points
};

// Map scale on a Lambert grid from the positions of the neighbouring
// points in the row (one-sided at the first and last column).
float lambert_dmap(const PointLists& p, const Layout& l, int32_t c, std::size_t idx) {
    std::size_t a = idx + 1, b = idx - 1;
    const bool edge = c == 1 || c == l.nxd;
    if (edge) {
        a = c == 1 ? idx + 1 : idx;
        b = c == 1 ? idx : idx - 1;
    }
    if (l.nxd < 2 || a >= p.lat.size() || b >= p.lat.size()) return GMISS;
    const float dlat = p.lat[a] - p.lat[b];
    const float dlon = lon_difference(p.lon[a], p.lon[b]);
    const float mean = edge ? 0.5f * (p.lat[a] + p.lat[b]) : p.lat[idx];
    const float cx = dlon * std::cos(mean * kDegree);
    const float factor = edge ? 111111.11f : 55555.555f;
    return factor * std::sqrt(dlat * dlat + 1.0E-20f + cx * cx) * static_cast<float>(l.stride);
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

float nimbo::coriolis_parameter(float lat) {
    float f = 1.45444E-4f * std::sin(lat * kDegree);
    if (std::fabs(f) < kEquatorBand) f = f < 0 ? (f - kEquatorBand) / 2 : (f + kEquatorBand) / 2;
    return f;
}

void MKLTLNGMPK(const C8& name, std::span<float> grid, int32_t nxs, int32_t nys, int32_t npts,
                int32_t& status) {
    trace("MKLTLNGMPK start " + name.str());
    status = kMapFieldMissing;
    const Field f = field_of(name);
    if (f == Field::None) {
        trace("MKLTLNGMPK end ");
        return;
    }
    const C4& proj = NAVBLK.IPJTYP;
    Layout l;
    l.nxd = KGDBLK.KGDS[1];
    l.nyd = KGDBLK.KGDS[2];
    l.stride = std::max(SUBWIN.ISBSKP, 1);
    const bool degrees = proj == "MERC" || proj == "LTLN";
    const bool polar = proj == "NPST", lambert = proj == "NLCC";
    // The conversion from degrees stays here: NAVBLK keeps the grid's own unit.
    const float km = static_cast<float>(l.stride) * NAVBLK.GMESHL * (degrees ? 111.11111f : 1.0f);
    l.metres = km * 1000.0f;
    const float true_sine = std::sin(NAVBLK.TRULAT * kDegree);
    const float offset = static_cast<float>(KGDBLK.KGDS[8]) / 1000.0f;

    static const PointLists none;
    const bool positions = f == Field::Lat || f == Field::Lon || f == Field::Dmap ||
                           f == Field::Coriolis || (f == Field::North && !degrees);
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
        if (f == Field::North && degrees) return 0.0f;
        if (c < 1 || r < 1 || c > l.nxd || r > l.nyd) return GMISS;
        const auto idx = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(l.nxd) +
                         static_cast<std::size_t>(c - 1);
        if (idx >= p.lat.size()) return GMISS;
        const float lat = p.lat[idx], lon = p.lon[idx];
        switch (f) {
        case Field::Lat:
            return NAVBLK.lon_offset ? lat - offset : lat;
        case Field::Lon:
            return NAVBLK.lon_offset ? -(lon - offset) : lon;
        case Field::North:
            return NAVBLK.GLONVT - lon;
        case Field::Coriolis:
            return coriolis_parameter(lat);
        default:
            break;
        }
        if (polar) return (1 + std::sin(lat * kDegree)) * l.metres / (1 + true_sine);
        if (lambert) return lambert_dmap(p, l, c, idx);
        return l.metres * std::cos(lat * kDegree);
    };

    const std::size_t room = grid.size();
    for (int32_t j = 0; j < nys; ++j) {
        const int32_t r = SUBWIN.j1 + j * l.stride;
        for (int32_t i = 0; i < nxs; ++i) {
            const auto k = static_cast<std::size_t>(j) * static_cast<std::size_t>(nxs) +
                           static_cast<std::size_t>(i);
            if (k >= room) break;
            grid[k] = value(SUBWIN.i1 + i * l.stride, r);
        }
    }
    if (f == Field::Coriolis) runlog::line(" WRITE FFFF");
    status = 0;
    trace("MKLTLNGMPK end ");
}

#include "maps/mapfactors.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/format/fortran_format.h"
#include "core/grid/derivs.h"
#include "core/grid/missing.h"
#include "core/nav/earth_wind.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/routes.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

constexpr float kDegree = 0.017453292f; // radians per degree

// The stored field at the surface and the current hour, through the
// stored-field reader of field evaluation (GETIT); a field the file does
// not hold is what a word that needed it lacked.
bool fetch(const C8& name, std::span<float> grid) {
    FieldStatus st;
    C4 level(" SFC");
    field_routes().getit(name, grid.data(), static_cast<int32_t>(grid.size()), 1, level,
                         SPCBLK.IFHR, st);
    if (st != kNoFailure)
        outcome::missing_ingredient(1,
                                    name.trimmed() + " AT SFC HOUR " + std::to_string(SPCBLK.IFHR));
    return st == kNoFailure;
}

// Longitude shift of the global latitude/longitude grids of the older
// converters, by size and file version; d is the increment in degrees.
float global_shift(const Kgds& k, int16_t version) {
    const float d = static_cast<float>(kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat]) / 1000.0f;
    const int32_t nx = k[kgds::kNx], ny = k[kgds::kNy];
    if (nx == 144 && ny == 73 && version == 2) return -d;
    if (version != 3) return 0;
    if (nx == 360 && ny == 181) return d;
    if (nx == 720 && ny == 361) return 2 * d;
    if (nx == 1440 && ny == 721) return d + 0.75f;
    return 0;
}

// A longitude brought into [-180, 180).
float folded(float lon) {
    if (is_missing(lon)) return lon;
    lon = std::fmod(lon, 360.0f);
    if (lon >= 180) lon -= 360;
    if (lon < -180) lon += 360;
    return lon;
}

// "ALON" as stored: west-positive after the sign rule of the settings and
// the reader word, shifted on the global grids of the older converters,
// and brought into -180..180 (a row is stored without a jump).
void correct_longitudes(std::span<float> g) {
    const bool flag = NAVBLK.west_negative;
    const int32_t reader = KGDBLK.WAFSFLG;
    const Kgds& k = KGDBLK.KGDS;
    if ((!flag && reader == 1) || (flag && reader == 0))
        for (float& v : g)
            v = -v;
    const bool exact = map_fields_exact(k);
    const float shift =
        reader != 0 || k[kgds::kProjection] != 0 || exact ? 0 : global_shift(k, NAVBLK.version);
    for (float& v : g)
        v = folded(v + shift);
}

// A Lambert conformal or polar stereographic grid whose file stores its
// points' positions (they lie off the navigation's own, as a grid on
// another sphere does): "EDIR" is the turn of the axes at each stored
// longitude, as the navigation turns them there. False for any other.
bool turns_at_stored_positions(std::span<float> g) {
    const Kgds& k = KGDBLK.saved_KGDS;
    const int32_t projection = k[kgds::kProjection];
    if ((projection != 3 && projection != 5) || k[kgds::kMapFields] != kExactMapFields ||
        KGDBLK.CGRFLG)
        return false;
    std::vector<float> lon(g.size());
    if (!fetch(C8("ALON"), lon)) return false;
    correct_longitudes(lon);
    Kgds turning = k;
    turning[kgds::kResolution] |= 8; // the grid's own axes, whatever its winds
    for (std::size_t p = 0; p < g.size(); ++p) {
        if (is_missing(lon[p])) {
            g[p] = GMISS;
            continue;
        }
        float c = 1, s = 0;
        grid_wind_axes(turning, lon[p], c, s);
        g[p] = std::atan2(s, c) / kDegree;
    }
    return true;
}

// The processed grid data files' map fields.
MapFieldStatus stored_field(const C8& name, std::span<float> g) {
    if (name == "ALAT" || name == "FFFF") return fetch(name, g) ? kNoFailure : kMapFieldMissing;
    if (name == "EDIR") {
        if (fetch(name, g)) {
            turns_at_stored_positions(g);
            return kNoFailure;
        }
        // Not stored: the turn of the winds' north from true north is none
        // where grid north is true north (latitude/longitude, Gaussian and
        // Mercator grids) or the winds are stored towards true north (the
        // description's component flag clear).
        const Kgds& k = KGDBLK.KGDS;
        const bool north_up =
            k[kgds::kProjection] == 0 || k[kgds::kProjection] == 1 || k[kgds::kProjection] == 4;
        if (!north_up && (k[kgds::kResolution] & 8) != 0) return kMapFieldMissing;
        std::fill(g.begin(), g.end(), 0.0f);
        return kNoFailure;
    }
    if (name == "ALON") {
        if (!fetch(name, g)) return kMapFieldMissing;
        correct_longitudes(g);
        return kNoFailure;
    }
    if (name == "DMAP") {
        if (!fetch(name, g)) return kMapFieldMissing;
        if (SUBWIN.ISBSKP != 1)
            for (float& v : g)
                v *= static_cast<float>(SUBWIN.ISBSKP);
        return kNoFailure;
    }
    if (name == "CSLT") {
        std::vector<float> clat(g.size());
        if (!fetch(C8("CLAT"), clat)) return kMapFieldMissing;
        std::transform(clat.begin(), clat.end(), g.begin(),
                       [](float v) { return std::cos(v * kDegree); });
        return kNoFailure;
    }
    if (name == "MSG0" || name == "MSG1") {
        // MSG0 is 1 everywhere, stored or not; MSG1 a stored mask's.
        const bool all = name == "MSG0";
        if (!fetch(name, g) && !all) return kMapFieldMissing;
        for (float& v : g)
            v = all || v < 0.2f ? 1.0f : 0.0f;
        return kNoFailure;
    }
    if (name == "GRDX" || name == "GRDY") {
        const bool custom = KGDBLK.CGRFLG;
        if (!custom && fetch(name, g)) return kNoFailure;
        // The custom grid's own numbering, or the column and row of the
        // file's grid that each point of the window is, where the file
        // stores no numbers: nothing to read.
        const bool x = name == "GRDX";
        const int32_t nxt = std::max(GRDHDR.nx, 1);
        const int32_t skip = custom ? 1 : std::max(SUBWIN.ISBSKP, 1);
        const int32_t first = custom ? 1 : x ? SUBWIN.i1 : SUBWIN.j1;
        for (std::size_t k = 0; k < g.size(); ++k) {
            const auto i = static_cast<int32_t>(k) % nxt, j = static_cast<int32_t>(k) / nxt;
            g[k] = static_cast<float>(first + (x ? i : j) * skip);
        }
        return kNoFailure;
    }
    return kMapFieldMissing;
}

} // namespace

bool nimbo::map_intervals(std::span<float> hx, std::span<float> hy) {
    const std::size_t mark = outcome::reason_mark();
    MapFieldStatus status;
    MPFLTN(hx, C8("DMAP"), status);
    if (status != kNoFailure || hy.size() < hx.size()) {
        outcome::forget_reasons(mark);
        return false;
    }
    row_intervals(hx.data(), hy.data(), static_cast<std::ptrdiff_t>(hx.size()));
    return true;
}

void MPFLTN(std::span<float> grid, const C8& name, MapFieldStatus& status) {
    trace("MPFLTN start " + name.str());
    const int32_t s = std::max(SUBWIN.ISBSKP, 1);
    // Only a latitude/longitude grid has one row spacing everywhere; on a
    // Mercator grid it shrinks with the latitude like the column spacing.
    NAVBLK.fixed_interval =
        NAVBLK.IPJTYP == "LTLN" ? static_cast<float>(s) * NAVBLK.GMESHL * 1000.0f : 0;
    if (NAVBLK.gempak) {
        const int32_t nxs = (SUBWIN.i2 - SUBWIN.i1) / s + 1;
        const int32_t nys = (SUBWIN.j2 - SUBWIN.j1) / s + 1;
        const int32_t npts = KGDBLK.KGDS[kgds::kNx] * KGDBLK.KGDS[kgds::kNy];
        MKLTLNGMPK(name, grid, nxs, nys, npts, status);
    } else {
        const int64_t points =
            static_cast<int64_t>(std::max(GRDHDR.nx, 0)) * std::max(GRDHDR.ny, 0);
        const auto n =
            static_cast<std::size_t>(std::min<int64_t>(points, static_cast<int64_t>(grid.size())));
        status = stored_field(name, grid.first(n));
    }
    trace((ListLine("MPFLTN end ") << status.number()).str());
}

#include "gribgrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/nav/gdswiz.h"
#include "core/nav/map_fields.h"

namespace nimbo::converters {

namespace {

long get_long(codes_handle* h, const char* key, long fallback = 0) {
    long v = fallback;
    if (codes_get_long(h, key, &v) != 0) return fallback;
    return v;
}

double get_double(codes_handle* h, const char* key, double fallback = 0) {
    double v = fallback;
    if (codes_get_double(h, key, &v) != 0) return fallback;
    return v;
}

std::string get_string(codes_handle* h, const char* key) {
    char buf[128] = {};
    size_t len = sizeof buf;
    if (codes_get_string(h, key, buf, &len) != 0) return {};
    return buf;
}

int32_t milli(double degrees) {
    return static_cast<int32_t>(std::lround(degrees * 1000.0));
}

// A grid length for the description's word 97: millimetres where whole
// metres would cut it, else 0 (the word is then left as older files have
// it).
int32_t fine_length(double metres) {
    const double mm = std::round(metres * 1000.0);
    if (!(std::fabs(mm) < 2.0e9) || mm == 1000.0 * std::round(metres)) return 0;
    return static_cast<int32_t>(mm);
}

double east_lon(double lon) {
    if (lon > -180 && lon <= 180) return lon;
    lon = std::fmod(lon, 360.0);
    if (lon > 180) lon -= 360;
    if (lon <= -180) lon += 360;
    return lon;
}

// Polar stereographic navigation works with the true latitude of 60 degrees.
constexpr double kPolarTrueLat = 60.0;

// The earth radius of the navigation.
constexpr double kEarthRadius = 6371200.0;

double mercator_y(double lat) {
    return std::log(std::tan(std::numbers::pi / 4 + lat * std::numbers::pi / 360));
}

// A Mercator grid's points, evenly spaced in x and y between its first and
// last point (message order). Messages whose increments do not agree with
// their last point exist (the national digital forecast grid of Puerto
// Rico: 0.034 degree at its northern edge); the corners are what the grid
// is meant to cover. Gives the increments that go with them (metres at the
// true latitude).
void mercator_points(codes_handle* h, long ni, long nj, bool jcons, std::vector<double>& lats,
                     std::vector<double>& lons, double& di, double& dj) {
    const double lat1 = get_double(h, "latitudeOfFirstGridPointInDegrees");
    const double lat2 = get_double(h, "latitudeOfLastGridPointInDegrees");
    const double lon1 = get_double(h, "longitudeOfFirstGridPointInDegrees");
    const double lon2 = get_double(h, "longitudeOfLastGridPointInDegrees");
    const bool ineg = get_long(h, "iScansNegatively") != 0;
    double span = std::fmod(ineg ? lon1 - lon2 : lon2 - lon1, 360.0);
    if (span <= 0) span += 360.0;
    const double dlon = (ineg ? -span : span) / static_cast<double>(ni - 1);
    const double y1 = mercator_y(lat1);
    const double dy = (mercator_y(lat2) - y1) / static_cast<double>(nj - 1);
    for (long m = 0; m < ni * nj; ++m) {
        const long si = jcons ? m / nj : m % ni, sj = jcons ? m % nj : m / ni;
        const auto k = static_cast<std::size_t>(m);
        lons[k] = lon1 + dlon * static_cast<double>(si);
        lats[k] =
            (2 * std::atan(std::exp(y1 + dy * static_cast<double>(sj))) - std::numbers::pi / 2) *
            180 / std::numbers::pi;
    }
    const double cos_true = std::cos(get_double(h, "LaDInDegrees") * std::numbers::pi / 180);
    di = std::fabs(dlon) * std::numbers::pi / 180 * kEarthRadius * cos_true;
    dj = std::fabs(dy) * kEarthRadius * cos_true;
}

} // namespace

void unwrap_longitudes(GribGrid& g) {
    unwrap_rows(g.lon, g.nx);
}

GribGrid describe_grid(codes_handle* h) {
    GribGrid g;
    const std::string type = get_string(h, "gridType");
    const long ni = get_long(h, "Ni", -1), nj = get_long(h, "Nj", -1);
    if (type != "regular_ll" && type != "regular_gg" && type != "mercator" && type != "lambert" &&
        type != "polar_stereographic") {
        g.error = "grid type " + (type.empty() ? std::string("unknown") : type) +
                  " cannot be carried by the navigation";
        return g;
    }
    if (ni < 2 || nj < 2 || ni > 32767 || nj > 32767) {
        g.error = "grid of " + std::to_string(ni) + " x " + std::to_string(nj) +
                  " points cannot be stored";
        return g;
    }
    const std::size_t n = static_cast<std::size_t>(ni) * static_cast<std::size_t>(nj);
    // The points' coordinates: ecCodes', or for a Mercator grid our own
    // from its corners.
    const bool ineg = get_long(h, "iScansNegatively") != 0;
    const bool jpos = get_long(h, "jScansPositively") != 0;
    const bool jcons = get_long(h, "jPointsAreConsecutive") != 0;
    // Rows in alternate directions (the national digital forecast grids):
    // every row of odd index in the message, counted from 0, runs the
    // other way (columns, where the points of a column come one after
    // another). The values follow that order; ecCodes' coordinates
    // (and ours of a Mercator grid) keep one direction for every row.
    const bool alternate = get_long(h, "alternativeRowScanning") != 0;
    // Storage order: rows from the south, points from the west; stored
    // point k is message value order[k].
    g.nx = static_cast<int32_t>(ni);
    g.ny = static_cast<int32_t>(nj);
    g.order.resize(n);
    for (long j = 0; j < nj; ++j)
        for (long i = 0; i < ni; ++i) {
            const long sj = jpos ? j : nj - 1 - j;
            long si = ineg ? ni - 1 - i : i;
            if (jcons) {
                const long row = alternate && si % 2 == 1 ? nj - 1 - sj : sj;
                g.order[static_cast<std::size_t>(j * ni + i)] =
                    static_cast<std::size_t>(si * nj + row);
            } else {
                if (alternate && sj % 2 == 1) si = ni - 1 - si;
                g.order[static_cast<std::size_t>(j * ni + i)] =
                    static_cast<std::size_t>(sj * ni + si);
            }
        }
    const std::size_t last = n - 1, first_of_top = static_cast<std::size_t>((nj - 1) * ni);
    const std::size_t last_of_bottom = static_cast<std::size_t>(ni - 1);
    // The corners in full precision, for the description.
    struct Corner {
        std::size_t at;
        double lat = 0, lon = 0;
    };
    Corner corners[] = {{0}, {last}, {first_of_top}, {last_of_bottom}};
    g.lat.resize(n);
    g.lon.resize(n);
    // The coordinates come in the message's order, every row in one
    // direction: the stored point of each follows from its column and row
    // in the message (si, sj), counted along.
    long si = 0, sj = 0;
    const auto keep = [&](double lat, double lon) {
        const long i = ineg ? ni - 1 - si : si, j = jpos ? sj : nj - 1 - sj;
        const auto k = static_cast<std::size_t>(j * ni + i);
        g.lat[k] = static_cast<float>(lat);
        g.lon[k] = static_cast<float>(east_lon(lon));
        for (Corner& c : corners)
            if (c.at == k) {
                c.lat = lat;
                c.lon = lon;
            }
        if (jcons ? ++sj == nj : ++si == ni) {
            (jcons ? sj : si) = 0;
            ++(jcons ? si : sj);
        }
    };
    double mercator_di = 0, mercator_dj = 0;
    if (type == "mercator") {
        std::vector<double> lats(n), lons(n);
        mercator_points(h, ni, nj, jcons, lats, lons, mercator_di, mercator_dj);
        for (std::size_t m = 0; m < n; ++m)
            keep(lats[m], lons[m]);
    } else {
        // One walk of ecCodes' iterator gives both (its latitudes and its
        // longitudes asked apart would work every point out twice).
        int err = 0;
        codes_iterator* it = codes_grib_iterator_new(h, 0, &err);
        std::size_t got = 0;
        double lat = 0, lon = 0, value = 0;
        while (it && got < n && codes_grib_iterator_next(it, &lat, &lon, &value)) {
            keep(lat, lon);
            ++got;
        }
        if (it) codes_grib_iterator_delete(it);
        if (err != 0 || got != n) {
            g.error = "the grid's coordinates cannot be computed";
            return g;
        }
    }
    unwrap_longitudes(g);
    for (std::size_t k = 0; k < n; ++k)
        if (!std::isfinite(g.lat[k]) || !std::isfinite(g.lon[k]) || std::fabs(g.lat[k]) > 90) {
            g.error = "the grid's coordinates are not valid";
            return g;
        }
    const double lat1 = corners[0].lat, lon1 = east_lon(corners[0].lon);
    const double lat2 = corners[1].lat, lon2 = east_lon(corners[1].lon);

    Kgds& k = g.kgds;
    k[1] = g.nx;
    k[2] = g.ny;
    k[10] = 64; // stored from the south-west, rows west to east
    const long number = get_long(h, "gridDefinition", 255);
    g.number = number > 0 && number < 255 ? static_cast<int32_t>(number) : 255;
    const bool uv_grid = get_long(h, "uvRelativeToGrid", 0) != 0;
    const long shape = get_long(h, "shapeOfTheEarth", 6);
    const bool oblate = get_long(h, "editionNumber") == 2
                            ? (shape == 2 || shape == 4 || shape == 5 || shape == 7)
                            : get_long(h, "earthIsOblate", 0) != 0;
    if (type == "regular_ll") {
        // Latitude/longitude: word 4 the last row, word 7 the first row.
        g.letter = 'L';
        k[0] = 0;
        k[3] = milli(corners[2].lat);
        k[4] = milli(lon1);
        k[5] = 128;
        k[6] = milli(lat1);
        k[7] = milli(east_lon(corners[3].lon));
        k[8] = milli(std::fabs(get_double(h, "jDirectionIncrementInDegrees",
                                          (lat2 - lat1) / static_cast<double>(nj - 1))));
        k[9] = milli(std::fabs(
            get_double(h, "iDirectionIncrementInDegrees",
                       std::fmod(lon2 - lon1 + 360.0, 360.0) / static_cast<double>(ni - 1))));
    } else if (type == "regular_gg") {
        g.letter = 'G';
        k[0] = 4;
        k[3] = milli(lat1);
        k[4] = milli(lon1);
        k[5] = 128;
        k[6] = milli(lat2);
        k[7] = milli(lon2);
        k[8] = milli(std::fabs(get_double(h, "iDirectionIncrementInDegrees")));
        k[9] = static_cast<int32_t>(get_long(h, "N"));
    } else if (type == "mercator") {
        g.letter = 'M';
        k[0] = 1;
        k[3] = milli(lat1);
        k[4] = milli(lon1);
        k[5] = 128 | (uv_grid ? 8 : 0);
        k[6] = milli(lat2);
        k[7] = milli(lon2);
        k[8] = milli(get_double(h, "LaDInDegrees"));
        k[11] = static_cast<int32_t>(std::lround(mercator_di));
        k[12] = static_cast<int32_t>(std::lround(mercator_dj));
        k[kFineLengthWord] = fine_length(mercator_dj);
    } else if (type == "lambert") {
        g.letter = 'C';
        k[0] = 3;
        k[3] = milli(lat1);
        k[4] = milli(lon1);
        k[5] = 128 | (uv_grid ? 8 : 0);
        k[6] = milli(east_lon(get_double(h, "LoVInDegrees")));
        k[7] = static_cast<int32_t>(std::lround(get_double(h, "DxInMetres")));
        k[8] = static_cast<int32_t>(std::lround(get_double(h, "DyInMetres")));
        k[9] = static_cast<int32_t>(get_long(h, "projectionCentreFlag")) & 128;
        k[kFineLengthWord] = fine_length(get_double(h, "DxInMetres"));
        k[11] = milli(get_double(h, "Latin1InDegrees"));
        k[12] = milli(get_double(h, "Latin2InDegrees"));
    } else { // polar stereographic
        const bool south = (get_long(h, "projectionCentreFlag") & 128) != 0;
        const double lad = get_double(h, "LaDInDegrees", south ? -kPolarTrueLat : kPolarTrueLat);
        if (std::fabs(std::fabs(lad) - kPolarTrueLat) > 1e-3) {
            g.error = "polar stereographic grid true at " + std::to_string(lad) +
                      " degrees cannot be carried by the navigation (true at 60)";
            return g;
        }
        g.letter = 'P';
        k[0] = 5;
        k[3] = milli(lat1);
        k[4] = milli(lon1);
        k[5] = 128 | (uv_grid ? 8 : 0) | (oblate ? 64 : 0);
        k[6] = milli(east_lon(get_double(h, "orientationOfTheGridInDegrees")));
        k[7] = static_cast<int32_t>(std::lround(get_double(h, "DxInMetres")));
        k[8] = static_cast<int32_t>(std::lround(get_double(h, "DyInMetres")));
        k[9] = south ? 128 : 0;
        k[kFineLengthWord] = fine_length(get_double(h, "DxInMetres"));
    }
    return g;
}

namespace {

// The spacing of a float's values near v (degrees).
float resolution(float v) {
    const float a = std::fabs(v);
    return std::nextafter(a, 1.0e30f) - a;
}

// The local grid length at stored point k (column i, row j from 0), in
// degrees of a great circle: the longer of the steps to the next point in
// the row and in the column (a row at a pole has no length).
float grid_length(const GribGrid& g, std::size_t k, int32_t i, int32_t j) {
    const std::size_t e = i + 1 < g.nx ? k + 1 : k - 1;
    const std::size_t n =
        j + 1 < g.ny ? k + static_cast<std::size_t>(g.nx) : k - static_cast<std::size_t>(g.nx);
    const double along = great_circle_metres(g.lat[k], g.lon[k], g.lat[e], g.lon[e]);
    const double across = great_circle_metres(g.lat[k], g.lon[k], g.lat[n], g.lon[n]);
    return static_cast<float>(std::max(along, across) / kEarthRadius * 180 / std::numbers::pi);
}

} // namespace

std::vector<LatticePoint> navigation_lattice(int32_t nx, int32_t ny) {
    // Marks from the first to the last point of a side, evenly, and its
    // middle.
    const auto marks = [](int32_t n, int32_t count) {
        std::vector<int32_t> m{(n + 1) / 2};
        for (int32_t k = 0; k < count; ++k)
            m.push_back(1 + static_cast<int32_t>(
                                std::lround(static_cast<double>(k) * (n - 1) / (count - 1))));
        std::sort(m.begin(), m.end());
        m.erase(std::unique(m.begin(), m.end()), m.end());
        return m;
    };
    // The inside on a lattice of 17 x 17 marks, the edges at 65 points each.
    constexpr int32_t kInside = 17, kEdge = 65;
    std::vector<LatticePoint> points;
    const std::vector<int32_t> columns = marks(nx, kInside), rows = marks(ny, kInside);
    for (const int32_t j : rows)
        for (const int32_t i : columns)
            points.push_back({i, j});
    for (const int32_t i : marks(nx, kEdge))
        for (const int32_t j : {1, ny})
            points.push_back({i, j});
    for (const int32_t j : marks(ny, kEdge))
        for (const int32_t i : {1, nx})
            points.push_back({i, j});
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

bool navigation_places(const GribGrid& g) {
    if (g.lat.size() != static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny))
        return false;
    // The projections bend smoothly: the corners, the edges, the centre and
    // a lattice of the inside are enough to find where the navigation
    // strays.
    std::vector<float> lat, lon;
    constexpr float kRadian = 0.017453292f;
    // How far a computed position may stray: a thousandth of the grid
    // length, beyond the resolution of the floats both positions are held
    // in.
    constexpr float kFraction = 0.001f;
    for (const auto [i, j] : navigation_lattice(g.nx, g.ny)) {
        if (!grid_positions(g.kgds, i, i, j, j, lat, lon)) return false;
        const std::size_t k = static_cast<std::size_t>(j - 1) * g.nx + (i - 1);
        // The longitudes' gap as an arc: near a pole a long way in
        // longitude is a short one on the earth.
        const float gap = std::fabs(std::fmod(lon[0] - g.lon[k], 360.0f));
        const float cosine = std::cos(g.lat[k] * kRadian);
        const float length = kFraction * grid_length(g, k, i - 1, j - 1);
        if (std::fabs(lat[0] - g.lat[k]) > length + resolution(g.lat[k]) ||
            std::min(gap, 360.0f - gap) * cosine > length + resolution(g.lon[k]) * cosine)
            return false;
    }
    return true;
}

bool same_grid(const GribGrid& a, const GribGrid& b) {
    return a.nx == b.nx && a.ny == b.ny && a.kgds == b.kgds;
}

} // namespace nimbo::converters

#include "gribrows.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include <eccodes.h>

#include "gribfield.h"

namespace nimbo::converters {

std::string degrees(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", v);
    return t;
}

namespace {

// ecCodes places a Mercator grid's points stepped from the first on the
// sphere of the message's earth, but (version 2.28) by Di both ways (Dj
// it reads for nothing), and always east and north, whatever the scanning
// mode says: a grid scanned from the north or the east would have its
// rows or columns mirrored about the first point. Its stepping, in the
// directions the scanning mode gives, worked out in the iterator's own
// steps (its constants, the projection's x and y in metres from the first
// point, the same operations in the same order), so that each position is
// the iterator's to the last bit. (A header whose Dj is not its Di, or
// whose corners disagree with them, is refused before: mercator_span.)
struct MercatorSteps {
    static constexpr double kToRadians = 0.01745329251994329576, kToDegrees = 57.29577951308232;
    static constexpr double kTurns = 64; // of a longitude brought back a turn at a time
    double scale = 0;                    // the earth's radius times the cosine of the true latitude
    double x0 = 0, y0 = 0;               // metres: the first point's x and y, negated
    double di = 0, dj = 0;               // metres, signed the scanning mode's way: Di both
    double orientation = 0;              // radians
    // Within half a turn of 0, as the iterator folds its angles.
    static double fold(double x) {
        if (std::fabs(x) < std::numbers::pi) return x;
        return x - (x < 0 ? -1 : 1) * 2 * std::numbers::pi;
    }
    // The latitude of message row sj and the longitude of column si.
    double lat(long sj) const {
        const double y = static_cast<double>(sj) * dj - y0;
        return (std::numbers::pi / 2 - 2 * std::atan(std::exp(-y / scale))) * kToDegrees;
    }
    double lon(long si) const {
        const double x = static_cast<double>(si) * di - x0;
        double lon = fold(orientation + x / scale) * kToDegrees;
        // A damaged header can step a column round the earth countless
        // times (or to no number): brought within a turn at once, where
        // stepping it back a turn at a time would not end.
        if (!(std::fabs(lon) <= kTurns * 360)) lon = std::fmod(lon, 360.0);
        while (lon < 0)
            lon += 360;
        while (lon > 360)
            lon -= 360;
        return lon;
    }
};
// False where the earth is no sphere of a known radius: ecCodes' own
// positions then, where it steps the grid's way.
bool mercator_steps(const GribKeys& h, MercatorSteps& m) {
    double radius = 0, lad = 0, lat1 = 0, lon1 = 0, orientation = 0;
    if (h.get_double("radius", &radius) != 0 || !(radius > 0) ||
        h.get_double("LaDInDegrees", &lad) != 0 || h.get_double("DiInMetres", &m.di) != 0 ||
        h.get_double("latitudeOfFirstGridPointInDegrees", &lat1) != 0 ||
        h.get_double("longitudeOfFirstGridPointInDegrees", &lon1) != 0)
        return false;
    if (h.get_double("orientationOfTheGridInDegrees", &orientation) != 0) orientation = 0;
    m.dj = m.di;
    constexpr double r = MercatorSteps::kToRadians;
    m.orientation = orientation * r;
    m.scale = radius * std::cos(lad * r);
    m.x0 = -(m.scale * MercatorSteps::fold(lon1 * r - m.orientation));
    m.y0 = m.scale * std::log(std::tan(0.5 * (std::numbers::pi / 2 - lat1 * r)));
    if (get_long(h, "iScansNegatively")) m.di = -m.di;
    if (!get_long(h, "jScansPositively")) m.dj = -m.dj;
    return true;
}

} // namespace

bool mercator_span(const GribKeys& h, const PointOrder& o, MercatorSpan& s) {
    MercatorSteps m;
    double lon1 = 0, lat2 = 0, lon2 = 0;
    if (!mercator_steps(h, m) || o.ni < 2 || o.nj < 2 ||
        h.get_double("longitudeOfFirstGridPointInDegrees", &lon1) != 0 ||
        h.get_double("DiInMetres", &s.di) != 0 || h.get_double("DjInMetres", &s.dj) != 0 ||
        h.get_double("latitudeOfLastGridPointInDegrees", &lat2) != 0 ||
        h.get_double("longitudeOfLastGridPointInDegrees", &lon2) != 0 || !(std::fabs(lat2) < 90))
        return false;
    constexpr double r = MercatorSteps::kToRadians;
    // The last point's y from the first's, the scanning mode's way.
    const double y2 = m.scale * std::log(std::tan(0.5 * (std::numbers::pi / 2 - lat2 * r)));
    s.y = (m.y0 - y2) * (o.jpos ? 1 : -1);
    // The longitudes' gap the scanning mode's way, less than a turn.
    double gap = std::fmod((lon2 - lon1) * (o.ineg ? -1 : 1), 360.0);
    if (gap < 0) gap += 360;
    s.x = m.scale * gap * r;
    return true;
}

std::size_t PointOrder::at(std::size_t i, std::size_t j) const {
    if (!listed.empty()) return listed[j * nx + i];
    const std::size_t sj = jpos ? j : nj - 1 - j;
    std::size_t si = ineg ? ni - 1 - i : i;
    if (jcons) return si * nj + (alternate && si % 2 == 1 ? nj - 1 - sj : sj);
    if (alternate && sj % 2 == 1) si = ni - 1 - si;
    return sj * ni + si;
}

// A Gaussian grid's latitudes from ecCodes' own (those of its number N):
// the rows from the one at the first latitude (within a thousandth of a
// degree, which the iterator takes as well), each the next towards the
// last. False where no row lies there or the grid runs past the last.
bool gaussian_rows(const GribKeys& h, const PointOrder& o, double lat1, RegularRows& r,
                   std::string* why) {
    const long n = get_long(h, "N", 0);
    if (n < 1 || n > kFinestGaussian) return false;
    std::vector<double> lats(static_cast<std::size_t>(2 * n));
    if (codes_get_gaussian_latitudes(n, lats.data()) != 0) return false;
    std::size_t first = 0;
    for (std::size_t j = 1; j < lats.size(); ++j)
        if (std::fabs(lats[j] - lat1) < std::fabs(lats[first] - lat1)) first = j;
    const auto refuse = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (!(std::fabs(lats[first] - lat1) <= 1e-3))
        return refuse("no row of N " + std::to_string(n) + " lies at " + degrees(lat1) +
                      ", the nearest at " + degrees(lats[first]));
    if (o.jpos ? first + 1 < o.nj : first + o.nj > lats.size())
        return refuse("its rows from " + degrees(lat1) + " run past the last row of N " +
                      std::to_string(n));
    r.lat.resize(o.nj);
    for (std::size_t j = 0; j < o.nj; ++j)
        r.lat[j] = lats[o.jpos ? first - j : first + j];
    return true;
}

bool regular_rows(const GribKeys& h, const std::string& type, const PointOrder& o, RegularRows& r) {
    if (type == "mercator") {
        MercatorSteps m;
        if (o.ni < 2 || o.nj < 2 || !mercator_steps(h, m)) return false;
        r.lat.resize(o.nj);
        for (std::size_t j = 0; j < o.nj; ++j)
            r.lat[j] = m.lat(static_cast<long>(j));
        r.lon.resize(o.ni);
        for (std::size_t i = 0; i < o.ni; ++i)
            r.lon[i] = m.lon(static_cast<long>(i));
        return true;
    }
    const bool gaussian = type == "regular_gg";
    if ((!gaussian && type != "regular_ll") || o.jcons || o.alternate || o.ni < 2 || o.nj < 2)
        return false;
    int err = 0;
    if (h.is_missing("iDirectionIncrement", &err) || err != 0 ||
        (!gaussian && (h.is_missing("jDirectionIncrement", &err) || err != 0)))
        return false;
    double lat1 = 0, lat2 = 0, lon1 = 0, lon2 = 0, jdir = 0;
    size_t values = 0;
    if (h.get_double("latitudeOfFirstGridPointInDegrees", &lat1) != 0 ||
        h.get_double("latitudeOfLastGridPointInDegrees", &lat2) != 0 ||
        h.get_double("longitudeOfFirstGridPointInDegrees", &lon1) != 0 ||
        h.get_double("longitudeOfLastGridPointInDegrees", &lon2) != 0 ||
        (!gaussian && h.get_double("jDirectionIncrementInDegrees", &jdir) != 0) ||
        h.get_size("values", &values) != 0 || values != o.ni * o.nj ||
        get_long(h, "numberOfDataPoints", -1) != static_cast<long>(values) ||
        (o.jpos ? !(lat1 < lat2) : !(lat1 > lat2)))
        return false;
    if (gaussian && !gaussian_rows(h, o, lat1, r)) return false;
    const auto ni = static_cast<long>(o.ni);
    double idir = 0;
    if (o.ineg) {
        idir = -(lon1 > lon2 ? lon1 - lon2 : lon1 + 360.0 - lon2) / static_cast<double>(ni - 1);
    } else {
        idir = (lon2 > lon1 ? lon2 - lon1 : lon2 + 360.0 - lon1) / static_cast<double>(ni - 1);
        if (lon1 + static_cast<double>(ni - 2) * idir > 360)
            lon1 -= 360;
        else if (lon1 + static_cast<double>(ni - 1) * idir - 360 > 1e-6)
            idir = 360.0 / static_cast<float>(ni);
    }
    r.lon.resize(o.ni);
    for (double& lon : r.lon) {
        lon = lon1;
        lon1 += idir;
    }
    r.lon.back() = lon2;
    if (gaussian) return true;
    if (o.jpos) jdir = -jdir;
    r.lat.resize(o.nj);
    for (double& lat : r.lat) {
        lat = lat1;
        lat1 -= jdir;
    }
    r.lat.back() = lat2;
    return true;
}

} // namespace nimbo::converters

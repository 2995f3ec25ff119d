#include "gribkeys.h"

#include <cstdlib>
#include <cstring>

#include <eccodes.h>

#include "core/io/big_endian.h"
#include "core/nav/earth_radius.h"

namespace nimbo::converters {

namespace {

constexpr int kNotFound = GRIB_NOT_FOUND;

// The radius of a spherical earth as ecCodes gives it for GRIB2 shape
// `shape` (a radius the message gives only where its scale factor is 0);
// 0 for any other earth, and for the sphere of shape 6, which ecCodes
// names alone.
double sphere_radius(const unsigned char* s3) {
    const unsigned shape = s3[14];
    if (shape == 0) return 6367470;
    if (shape == 8) return nimbo::kEarthRadius; // the navigation's own sphere
    if (shape == 1 && s3[15] == 0 && be32(s3 + 16) != 0xffffffffu) return be32(s3 + 16);
    return 0;
}

} // namespace

void GribKeys::add(const char* key, long value) {
    if (count_ == kOwn) std::abort(); // more words than room: a fault of this file
    own_[count_++] = Own{key, value, static_cast<double>(value), true};
}

void GribKeys::add_real(const char* key, double value) {
    if (count_ == kOwn) std::abort();
    own_[count_++] = Own{key, 0, value, false};
}

std::optional<GribKeys> GribKeys::grib1_latlon(std::span<const unsigned char> gds, long grid_number,
                                               std::size_t values) {
    // A latitude/longitude grid (representation 0) of its 32 octets, no
    // vertical coordinates and no list of points.
    if (gds.size() != 32 || gds[3] != 0 || gds[4] != 255 || gds[5] != 0) return std::nullopt;
    const unsigned char* g = gds.data();
    const long ni = be16(g + 6), nj = be16(g + 8);
    const unsigned flags = g[16], scan = g[27];
    const long di = be16(g + 23), dj = be16(g + 25);
    // The increments given, on a sphere; the points row by row, from the
    // west or the east; none of the flags GRIB1 leaves reserved.
    constexpr unsigned kIncrements = 0x80, kOblate = 0x40, kUvGrid = 0x08;
    if ((flags & kIncrements) == 0 || (flags & kOblate) != 0 || (flags & 0x37) != 0 ||
        (scan & 0x3f) != 0 || di == 0xffff || dj == 0xffff || ni == 0xffff || nj == 0xffff)
        return std::nullopt;
    GribKeys k;
    k.values_ = values;
    k.type_ = "regular_ll";
    k.add("editionNumber", 1);
    k.add("Ni", ni);
    k.add("Nj", nj);
    k.add("numberOfDataPoints", ni * nj);
    k.add("iScansNegatively", (scan & 0x80) != 0);
    k.add("jScansPositively", (scan & 0x40) != 0);
    k.add("jPointsAreConsecutive", (scan & 0x20) != 0);
    k.add("alternativeRowScanning", 0);
    // ecCodes' degrees of a GRIB1 grid are its thousandths divided by
    // 1000, to the last bit.
    const auto degrees = [&](const char* word, const char* in_degrees, long value) {
        k.add(word, value);
        k.add_real(in_degrees, static_cast<double>(value) / 1000.0);
    };
    degrees("latitudeOfFirstGridPoint", "latitudeOfFirstGridPointInDegrees", signed24(g + 10));
    degrees("longitudeOfFirstGridPoint", "longitudeOfFirstGridPointInDegrees", signed24(g + 13));
    degrees("latitudeOfLastGridPoint", "latitudeOfLastGridPointInDegrees", signed24(g + 17));
    degrees("longitudeOfLastGridPoint", "longitudeOfLastGridPointInDegrees", signed24(g + 20));
    degrees("iDirectionIncrement", "iDirectionIncrementInDegrees", di);
    degrees("jDirectionIncrement", "jDirectionIncrementInDegrees", dj);
    k.add("gridDefinition", grid_number);
    k.add("uvRelativeToGrid", (flags & kUvGrid) != 0);
    k.add("earthIsOblate", 0);
    k.add("shapeOfTheEarth", 0);
    return k;
}

std::optional<GribKeys> GribKeys::grib2_grid(std::span<const unsigned char> s3,
                                             std::size_t values) {
    // A grid of its template (no list of points) on a sphere of a known
    // radius, its increments given, none of the flags left reserved.
    if (s3.size() != 72 || s3[4] != 3 || s3[5] != 0 || s3[10] != 0 || s3[11] != 0) return {};
    const unsigned char* g = s3.data();
    const uint32_t tmpl = be16(g + 12);
    const double radius = sphere_radius(g);
    if ((tmpl != 0 && tmpl != 10) || !(radius > 0)) return {};
    const long ni = be32(g + 30), nj = be32(g + 34);
    const bool latlon = tmpl == 0;
    const unsigned flags = g[latlon ? 54 : 46], scan = g[latlon ? 71 : 59];
    const uint32_t di = be32(g + (latlon ? 63 : 64)), dj = be32(g + (latlon ? 67 : 68));
    constexpr unsigned kIncrements = 0x30, kUvGrid = 0x08;
    constexpr uint32_t kMissing = 0xffffffffu;
    // (A Mercator grid's increments are there whatever its flags say.)
    if ((latlon && (flags & kIncrements) != kIncrements) || (flags & 0xc7) != 0 ||
        (scan & 0x0f) != 0 || di == kMissing || dj == kMissing || ni == kMissing ||
        nj == kMissing || ni < 1 || nj < 1)
        return {};
    // ecCodes' degrees of a GRIB2 grid are its millionths divided by a
    // million, of a grid without a basic angle of its own.
    if (latlon && (be32(g + 38) != 0 || (be32(g + 42) != 0 && be32(g + 42) != kMissing))) return {};
    GribKeys k;
    k.values_ = values;
    k.type_ = latlon ? "regular_ll" : "mercator";
    k.add("editionNumber", 2);
    k.add("Ni", ni);
    k.add("Nj", nj);
    k.add("numberOfDataPoints", be32(g + 6));
    k.add("iScansNegatively", (scan & 0x80) != 0);
    k.add("jScansPositively", (scan & 0x40) != 0);
    k.add("jPointsAreConsecutive", (scan & 0x20) != 0);
    k.add("alternativeRowScanning", (scan & 0x10) != 0);
    const auto degrees = [&](const char* word, const char* in_degrees, long value) {
        k.add(word, value);
        k.add_real(in_degrees, static_cast<double>(value) / 1000000.0);
    };
    const std::size_t first = latlon ? 46 : 38, last = latlon ? 55 : 51;
    degrees("latitudeOfFirstGridPoint", "latitudeOfFirstGridPointInDegrees", signed32(g + first));
    degrees("longitudeOfFirstGridPoint", "longitudeOfFirstGridPointInDegrees",
            signed32(g + first + 4));
    degrees("latitudeOfLastGridPoint", "latitudeOfLastGridPointInDegrees", signed32(g + last));
    degrees("longitudeOfLastGridPoint", "longitudeOfLastGridPointInDegrees",
            signed32(g + last + 4));
    if (latlon) {
        degrees("iDirectionIncrement", "iDirectionIncrementInDegrees", di);
        degrees("jDirectionIncrement", "jDirectionIncrementInDegrees", dj);
    } else {
        degrees("LaD", "LaDInDegrees", signed32(g + 47));
        degrees("orientationOfTheGrid", "orientationOfTheGridInDegrees", be32(g + 60));
        k.add("Di", di);
        k.add("Dj", dj);
        k.add_real("DiInMetres", static_cast<double>(di) / 1000.0);
        k.add_real("DjInMetres", static_cast<double>(dj) / 1000.0);
    }
    k.add_real("radius", radius);
    k.add("uvRelativeToGrid", (flags & kUvGrid) != 0);
    k.add("shapeOfTheEarth", g[14]);
    // Words a GRIB2 grid has none of.
    k.absent_ = "gridDefinition";
    return k;
}

const GribKeys::Own* GribKeys::find(const char* key) const {
    for (std::size_t n = 0; n < count_; ++n)
        if (std::strcmp(own_[n].key, key) == 0) return &own_[n];
    // A word the message has none of, as ecCodes would find: not beyond.
    if (!absent_ || std::strcmp(absent_, key) != 0) beyond_ = true;
    return nullptr;
}

int GribKeys::get_long(const char* key, long* v) const {
    if (h_) return codes_get_long(h_, key, v);
    const Own* o = find(key);
    if (!o) return kNotFound;
    // A real word (degrees, metres) is never asked for as a whole number.
    if (!o->integral) {
        beyond_ = true;
        return kNotFound;
    }
    *v = o->value;
    return 0;
}

int GribKeys::get_double(const char* key, double* v) const {
    if (h_) return codes_get_double(h_, key, v);
    const Own* o = find(key);
    if (!o) return kNotFound;
    *v = o->real;
    return 0;
}

int GribKeys::get_string(const char* key, char* text, std::size_t* length) const {
    if (h_) return codes_get_string(h_, key, text, length);
    const std::size_t size = std::strlen(type_) + 1;
    if (std::strcmp(key, "gridType") != 0 || *length < size) {
        beyond_ = true;
        return kNotFound;
    }
    std::memcpy(text, type_, size);
    *length = size;
    return 0;
}

int GribKeys::get_size(const char* key, std::size_t* n) const {
    if (h_) return codes_get_size(h_, key, n);
    if (std::strcmp(key, "values") != 0) {
        beyond_ = true;
        return kNotFound;
    }
    *n = values_;
    return 0;
}

int GribKeys::is_missing(const char* key, int* err) const {
    if (h_) return codes_is_missing(h_, key, err);
    // The increments are given (grib1_latlon, grib2_grid), and nothing else
    // is asked.
    *err = find(key) ? 0 : kNotFound;
    return 0;
}

codes_handle* GribKeys::handle() const {
    if (!h_) beyond_ = true;
    return h_;
}

long get_long(const GribKeys& h, const char* key, long fallback) {
    long v = fallback;
    return h.get_long(key, &v) == 0 ? v : fallback;
}

double get_double(const GribKeys& h, const char* key, double fallback) {
    double v = fallback;
    return h.get_double(key, &v) == 0 ? v : fallback;
}

std::string get_string(const GribKeys& h, const char* key) {
    char buf[128] = {};
    std::size_t len = sizeof buf;
    return h.get_string(key, buf, &len) == 0 ? std::string(buf) : std::string();
}

} // namespace nimbo::converters

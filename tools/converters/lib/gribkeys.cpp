#include "gribkeys.h"

#include <cstdlib>
#include <cstring>

#include <eccodes.h>

namespace nimbo::converters {

namespace {

constexpr int kNotFound = GRIB_NOT_FOUND;

uint32_t be16(const unsigned char* p) {
    return uint32_t{p[0]} << 8 | p[1];
}
// GRIB1's signed 24-bit numbers: the top bit is the sign, the rest the size.
long signed24(const unsigned char* p) {
    const long v = long{p[0] & 0x7f} << 16 | long{p[1]} << 8 | p[2];
    return p[0] & 0x80 ? -v : v;
}

} // namespace

void GribKeys::add(const char* key, long value, double degrees) {
    if (count_ == kOwn) std::abort(); // more words than room: a fault of this file
    own_[count_++] = Own{key, value, degrees};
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
        k.add(in_degrees, 0, static_cast<double>(value) / 1000.0);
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

const GribKeys::Own* GribKeys::find(const char* key) const {
    for (std::size_t n = 0; n < count_; ++n)
        if (std::strcmp(own_[n].key, key) == 0) return &own_[n];
    beyond_ = true;
    return nullptr;
}

namespace {

bool in_degrees(const char* key) {
    const std::size_t n = std::strlen(key);
    return n > 9 && std::strcmp(key + n - 9, "InDegrees") == 0;
}

} // namespace

int GribKeys::get_long(const char* key, long* v) const {
    if (h_) return codes_get_long(h_, key, v);
    const Own* o = find(key);
    if (!o || in_degrees(key)) {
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
    *v = in_degrees(key) ? o->degrees : static_cast<double>(o->value);
    return 0;
}

int GribKeys::get_string(const char* key, char* text, std::size_t* length) const {
    if (h_) return codes_get_string(h_, key, text, length);
    constexpr char kType[] = "regular_ll";
    if (std::strcmp(key, "gridType") != 0 || *length < sizeof kType) {
        beyond_ = true;
        return kNotFound;
    }
    std::memcpy(text, kType, sizeof kType);
    *length = sizeof kType;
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
    // The increments are given (grib1_latlon), and nothing else is asked.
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

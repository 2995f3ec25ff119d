/*
 * Builds GRIB messages in memory from ecCodes samples and writes files of synthetic or regridded
 * fields. A maker opens a sample handle, sets grid and product keys, then packs the values;
 * message_of turns the handle into bytes and frees it. The makers OR the error codes together, so
 * one refused key leaves an empty message, which the file writers report as false. Two of the
 * writers go through make_latlon_message, with a callback for their other grids, while
 * write_lambert_run interpolates the fields of a source file. The order of the settings matters,
 * since values are encoded as they are set.
 */
#include "gribmake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <eccodes.h>

#include "core/nav/earth_radius.h"

namespace nimbo::converters {

namespace {

// Takes ownership of `h` and deletes it whether or not `err` is set, so a caller must not touch
// the handle afterwards. The bytes are copied out first because the pointer ecCodes gives points
// into the handle.
std::vector<unsigned char> message_of(codes_handle* h, int err) {
    std::vector<unsigned char> out;
    const void* msg = nullptr;
    size_t size = 0;
    if (err == 0 && codes_get_message(h, &msg, &size) == 0) {
        out.resize(size);
        std::memcpy(out.data(), msg, size);
    }
    codes_handle_delete(h);
    return out;
}

// The values at 16 bits a value. ecCodes takes a new width as a mere key,
// without repacking: set before the values, it would make any step that
// decodes the values in between read 16 bits a value out of the sample's
// empty data section, past the end of the message.
int set_values(codes_handle* h, const std::vector<double>& values) {
    // Errors are joined with | and not returned at once: ecCodes' success is 0, so the result is
    // nonzero as soon as one call fails, though its number may then match no single error.
    const int err = codes_set_long(h, "bitsPerValue", 16);
    return err | codes_set_double_array(h, "values", values.data(), values.size());
}

// The field: temperature at 500 hPa.
int temperature_at_500(codes_handle* h) {
    int err = codes_set_long(h, "discipline", 0);
    err |= codes_set_long(h, "parameterCategory", 0);
    err |= codes_set_long(h, "parameterNumber", 0);
    err |= codes_set_long(h, "typeOfFirstFixedSurface", 100);
    // The surface's value is the scaled value times 10 to the minus this factor, so 0 leaves 50000
    // as plain pascals.
    err |= codes_set_long(h, "scaleFactorOfFirstFixedSurface", 0);
    return err | codes_set_long(h, "scaledValueOfFirstFixedSurface", 50000);
}

} // namespace

// Computes the values from nominal latitudes and longitudes, sets the grid, then the product, then
// encodes. With `grid` set those coordinates serve only as arguments to `value`, and the last
// point worked out here goes unused.
std::vector<unsigned char> make_latlon_message(const LatLonMessage& m) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
    if (!h) return {};
    const double north = m.rows_north ? -m.step : m.step; // from one row to the next
    // By default 90 - 1.25 * 30 = 52.5 for the last row and 0 + 1.25 * 15 = 18.75 for the last
    // column. With rows_north the step is negative, so the same subtraction climbs.
    const double lat2 = m.lat1 - north * static_cast<double>(m.nj - 1);
    const double lon2 = m.lon1 + m.step * static_cast<double>(m.ni - 1);
    std::vector<double> values(static_cast<std::size_t>(m.ni * m.nj));
    // `value` is asked for the point's place from west to east, and only the slot it lands in is
    // mirrored on odd rows: with ni = 16, the westernmost point of row 1 goes to index 16 + 15 =
    // 31. An unset `value` gives zeros.
    for (long j = 0; j < m.nj; ++j)
        for (long i = 0; i < m.ni; ++i)
            values[static_cast<std::size_t>(j * m.ni +
                                            (m.alternate_rows && j % 2 == 1 ? m.ni - 1 - i : i))] =
                m.value ? m.value(m.lat1 - north * static_cast<double>(j),
                                  m.lon1 + m.step * static_cast<double>(i))
                        : 0.0;
    int err = 0;
    // The callback must set the whole grid, its size included, to ni x nj points, since the values
    // array is sized from those two.
    if (m.grid) {
        err |= m.grid(h);
    } else {
        err |= codes_set_long(h, "Ni", m.ni);
        err |= codes_set_long(h, "Nj", m.nj);
        err |= codes_set_double(h, "latitudeOfFirstGridPointInDegrees", m.lat1);
        err |= codes_set_double(h, "longitudeOfFirstGridPointInDegrees", m.lon1);
        err |= codes_set_double(h, "latitudeOfLastGridPointInDegrees", lat2);
        err |= codes_set_double(h, "longitudeOfLastGridPointInDegrees", lon2);
        err |= codes_set_double(h, "iDirectionIncrementInDegrees", m.step);
        err |= codes_set_double(h, "jDirectionIncrementInDegrees", m.step);
    }
    // A grid callback sets its own scanning direction, so rows_north then steers just the
    // latitudes passed to `value`.
    if (m.rows_north && !m.grid) err |= codes_set_long(h, "jScansPositively", 1);
    if (m.alternate_rows) err |= codes_set_long(h, "alternativeRowScanning", 1);
    // Comes before the parameter, level and forecast time, which lie in the product section whose
    // layout this number chooses.
    if (m.template_number != 0)
        err |= codes_set_long(h, "productDefinitionTemplateNumber", m.template_number);
    err |= codes_set_long(h, "discipline", m.discipline);
    err |= codes_set_long(h, "parameterCategory", m.category);
    err |= codes_set_long(h, "parameterNumber", m.number);
    err |= codes_set_long(h, "typeOfFirstFixedSurface", m.level_type);
    err |= codes_set_long(h, "scaleFactorOfFirstFixedSurface", 0);
    err |= codes_set_long(h, "scaledValueOfFirstFixedSurface", m.level);
    err |= codes_set_long(h, "dataDate", m.date);
    err |= codes_set_long(h, "dataTime", m.time);
    err |= codes_set_long(h, "forecastTime", m.step_hours);
    // The values go in at 16 bits before the packing and the bitmap
    // change: both decode the values that are there, and the sample's
    // empty data section is no field of this grid.
    err |= set_values(h, values);
    // The complex packings are reached from packed values (ecCodes cannot
    // encode the values into them directly).
    const bool complex = m.packing.rfind("grid_complex", 0) == 0;
    // ecCodes takes the string's length through a pointer, so it needs a variable; both uses below
    // share it, and only one of them runs.
    size_t len = m.packing.size();
    if (!complex) err |= codes_set_string(h, "packingType", m.packing.c_str(), &len);
    // One undefined value is enough to need the bitmap, so the search stops at the first. The
    // comparison is exact: `value` has to return kUndefined itself, not a computed number near it.
    for (const double v : values)
        if (v == kUndefined) {
            err |= codes_set_double(h, "missingValue", kUndefined);
            err |= codes_set_long(h, "bitmapPresent", 1);
            break;
        }
    // Has to stand before the values are set again, as the width counts when they are encoded.
    if (m.bits) err |= codes_set_long(h, "bitsPerValue", *m.bits);
    // Encodes the values a second time, now with the bitmap, width and simple packing chosen
    // above; the first pass only gave those settings a field of the right size to decode.
    err |= codes_set_double_array(h, "values", values.data(), values.size());
    // Repacks the values as multiples of 10^-D: with D = 1, 280.04 is kept as 280.0. It precedes
    // the switch to complex packing, which then starts from values already rounded.
    if (m.decimal_scale) err |= codes_set_long(h, "changeDecimalPrecision", *m.decimal_scale);
    if (complex) err |= codes_set_string(h, "packingType", m.packing.c_str(), &len);
    return message_of(h, err);
}

// Works like make_latlon_message without its packing choices, but `value` gets the column and row,
// not a latitude and longitude. Where it is unset the field is a constant 250.
std::vector<unsigned char> make_polar_message(const PolarMessage& m) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "polar_stereographic_pl_grib2");
    if (!h) return {};
    int err = 0;
    err |= codes_set_long(h, "Nx", m.nx);
    err |= codes_set_long(h, "Ny", m.ny);
    err |= codes_set_double(h, "latitudeOfFirstGridPointInDegrees", m.lat1);
    err |= codes_set_double(h, "longitudeOfFirstGridPointInDegrees", m.lon1);
    err |= codes_set_double(h, "orientationOfTheGridInDegrees", m.lov);
    err |= codes_set_double(h, "LaDInDegrees", 60.0);
    err |= codes_set_long(h, "projectionCentreFlag", 0);
    err |= codes_set_double(h, "DxInMetres", m.dx);
    err |= codes_set_double(h, "DyInMetres", m.dx);
    // Columns run along +x and rows along +y, so the first point is the lower left corner and
    // index j * nx + i counts from there.
    err |= codes_set_long(h, "iScansNegatively", 0);
    err |= codes_set_long(h, "jScansPositively", 1);
    err |= temperature_at_500(h);
    std::vector<double> values(static_cast<std::size_t>(m.nx * m.ny));
    for (long j = 0; j < m.ny; ++j)
        for (long i = 0; i < m.nx; ++i)
            values[static_cast<std::size_t>(j * m.nx + i)] = m.value ? m.value(i, j) : 250.0;
    err |= set_values(h, values);
    return message_of(h, err);
}

// `grid` has to leave Ni and Nj readable, because the number of values is taken from them and not
// from the caller. Any failure there gives an empty vector.
std::vector<unsigned char> make_sample_message(const char* sample,
                                               const std::function<int(codes_handle*)>& grid) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, sample);
    if (!h) return {};
    int err = grid(h);
    long ni = 0, nj = 0;
    err |= codes_get_long(h, "Ni", &ni);
    err |= codes_get_long(h, "Nj", &nj);
    // The 1 stands for failure in general: message_of then frees the handle and returns nothing,
    // even where ecCodes itself reported no error but the size is not positive.
    if (err != 0 || ni <= 0 || nj <= 0) return message_of(h, 1);
    err |= set_values(h, std::vector<double>(static_cast<std::size_t>(ni * nj), 280.0));
    err |= temperature_at_500(h);
    return message_of(h, err);
}

// Shared by the sample message, the Lambert variant of write_distinct_fields and
// write_lambert_run, so their points agree for the same `m`. The template number goes first
// because it decides which grid keys exist for the lines after it.
int set_lambert_grid(codes_handle* h, const LambertMessage& m) {
    int err = codes_set_long(h, "gridDefinitionTemplateNumber", 30);
    err |= codes_set_long(h, "shapeOfTheEarth", m.shape);
    // Shape 1 is a sphere whose radius the message itself carries; with the scale factor 0 it is
    // in whole metres. For other shapes `radius` is ignored.
    if (m.shape == 1) {
        err |= codes_set_long(h, "scaleFactorOfRadiusOfSphericalEarth", 0);
        err |= codes_set_long(h, "scaledValueOfRadiusOfSphericalEarth", m.radius);
    }
    err |= codes_set_long(h, "Nx", m.nx);
    err |= codes_set_long(h, "Ny", m.ny);
    err |= codes_set_double(h, "latitudeOfFirstGridPointInDegrees", m.lat1);
    err |= codes_set_double(h, "longitudeOfFirstGridPointInDegrees", m.lon1);
    err |= codes_set_double(h, "LaDInDegrees", 25);
    err |= codes_set_double(h, "LoVInDegrees", 265);
    // Equal standard parallels make the cone touch the earth along one parallel, 25 N, where the
    // grid lengths are true.
    err |= codes_set_double(h, "Latin1InDegrees", 25);
    err |= codes_set_double(h, "Latin2InDegrees", 25);
    err |= codes_set_double(h, "DxInMetres", m.dx);
    err |= codes_set_double(h, "DyInMetres", m.dx);
    err |= codes_set_long(h, "iScansNegatively", 0);
    return err | codes_set_long(h, "jScansPositively", 1);
}

std::vector<unsigned char> make_lambert_message(const LambertMessage& m) {
    return make_sample_message("GRIB2", [&m](codes_handle* h) { return set_lambert_grid(h, m); });
}

std::vector<unsigned char> make_lambert_message(long shape) {
    LambertMessage m;
    m.shape = shape;
    return make_lambert_message(m);
}

// Takes the kinds in turn and moves one level up after each full round. Field k = 8 is kind 2 (8 %
// 6) at level 1 (8 / 6): humidity at 97500 Pa with a mean of 60 - 1 = 59. A count of 0 writes an
// empty file and returns true.
bool write_distinct_fields(const std::string& file, int count, long nx, long ny, bool lambert) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    // Parameter, its decimal scale, mean, amplitude and a lapse per level.
    struct Kind {
        long category, number, scale;
        double mean, amplitude, per_level;
    };
    // The decimal scale fits each kind's range: the last one, with an amplitude of 0.8, would
    // round to -1, 0 and 1 at scale 0, while scale 3 keeps thousandths.
    static constexpr Kind kKinds[] = {{0, 0, 1, 280, 15, -4}, {3, 5, 0, 1500, 80, 900},
                                      {1, 1, 0, 60, 35, -1},  {2, 2, 1, 8, 20, 2},
                                      {2, 3, 1, -2, 15, 1},   {2, 8, 3, 0, 0.8, 0}};
    bool ok = true;
    for (int k = 0; k < count && ok; ++k) {
        const Kind& kind = kKinds[static_cast<std::size_t>(k) % std::size(kKinds)];
        const int level = k / static_cast<int>(std::size(kKinds));
        LatLonMessage m;
        m.ni = nx;
        m.nj = ny;
        m.step = 0.1;
        // Puts the middle row at 30 N: 201 rows start at 30 + 0.1 * 200 / 2 = 40 and end at 20.
        m.lat1 = 0.1 * static_cast<double>(ny - 1) / 2 + 30;
        m.lon1 = 230;
        m.category = kind.category;
        m.number = kind.number;
        m.level = 100000 - 2500L * level;
        m.packing = "grid_complex_spatial_differencing";
        m.decimal_scale = kind.scale;
        if (lambert) {
            // The pattern laid over its points as over steps of 0.73
            // degree, about its 81 km.
            m.step = 0.73;
            // Members not named here keep LambertMessage's defaults. The latitudes and longitudes
            // given to `value` are then mere pattern coordinates, not the places of the Lambert
            // points.
            m.grid = [nx, ny](codes_handle* h) {
                return set_lambert_grid(h, {.nx = nx, .ny = ny});
            };
        }
        // The phase grows with k, which sets fields of the same kind apart, and the wave number
        // cycles through seven values from 0.05 to 0.11.
        const double phase = 0.7 * k, wave = 0.05 + 0.01 * (k % 7);
        // Captures this round's locals by reference, which holds because make_latlon_message calls
        // it before the round ends.
        m.value = [&](double lat, double lon) {
            return kind.mean + kind.per_level * level +
                   kind.amplitude * std::sin(wave * lon + phase) * std::cos(0.08 * lat - phase);
        };
        const std::vector<unsigned char> bytes = make_latlon_message(m);
        ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    }
    // fclose comes first so that the file is closed after a failure too; its result counts because
    // buffered bytes may fail to be written only then.
    return std::fclose(out) == 0 && ok;
}

bool write_mercator_wave_field(const std::string& file, long nx, long ny) {
    constexpr double kRadian = 0.017453292519943295;
    constexpr double kLat1 = -15, kLon1 = 130, kLad = 20, kMetres = 7000;
    constexpr double kRadius = nimbo::kGribShape6EarthRadius;
    // The grid length is true at kLad, so it is divided by the radius of that parallel. This gives
    // about 0.00117 radian, or 0.067 degree of longitude a column.
    const double dy = kMetres / (kRadius * std::cos(kLad * kRadian)); // Mercator units a row
    // The Mercator ordinate of the first row, ln tan(45 + lat / 2); lat2 below inverts the same
    // formula after adding the rows, ny - 0.5 being the ny - 1 steps plus the extra half.
    const double y1 = std::log(std::tan(kRadian * (45 + kLat1 / 2)));
    // The last latitude half a row beyond the rows' reach.
    const double lat2 =
        (2 * std::atan(std::exp(y1 + dy * (static_cast<double>(ny) - 0.5)))) / kRadian - 90;
    // Brought back into 0 to 360: 2517 columns from 130 E end near 298.5, and a wider grid would
    // pass 360.
    const double lon2 = std::fmod(kLon1 + dy / kRadian * static_cast<double>(nx - 1), 360.0);
    LatLonMessage m;
    m.ni = nx;
    m.nj = ny;
    m.lat1 = kLat1;
    m.lon1 = kLon1;
    m.rows_north = true;
    // The pattern laid over its points as over steps of 0.066 degree,
    // about its 7 km.
    m.step = 0.066;
    m.discipline = 10;
    m.category = 0;
    m.number = 3;
    m.level_type = 1;
    m.level = 0;
    m.step_hours = 6;
    m.packing = "grid_complex_spatial_differencing";
    m.decimal_scale = 2;
    // Replaces the latitude/longitude keys in make_latlon_message. It sets jScansPositively
    // itself, as rows_north does not set it for a custom grid.
    m.grid = [&](codes_handle* h) {
        int err = codes_set_long(h, "gridDefinitionTemplateNumber", 10);
        err |= codes_set_long(h, "shapeOfTheEarth", 6);
        err |= codes_set_long(h, "Ni", nx);
        err |= codes_set_long(h, "Nj", ny);
        err |= codes_set_double(h, "LaDInDegrees", kLad);
        // GRIB2 keeps Di and Dj in millimetres, so 7000 m becomes 7000000.
        err |= codes_set_long(h, "Di", std::lround(kMetres * 1000));
        err |= codes_set_long(h, "Dj", std::lround(kMetres * 1000));
        err |= codes_set_long(h, "iScansNegatively", 0);
        err |= codes_set_long(h, "jScansPositively", 1);
        err |= codes_set_double(h, "latitudeOfFirstGridPointInDegrees", kLat1);
        err |= codes_set_double(h, "longitudeOfFirstGridPointInDegrees", kLon1);
        err |= codes_set_double(h, "latitudeOfLastGridPointInDegrees", lat2);
        return err | codes_set_double(h, "longitudeOfLastGridPointInDegrees", lon2);
    };
    // The last row in the pattern's evenly spaced coordinates, not a true latitude: 1793 rows
    // reach -15 + 0.066 * 1792 = 103.27, which puts the middle of the coast at about 44.1.
    const double north = kLat1 + m.step * static_cast<double>(ny - 1);
    m.value = [&](double lat, double lon) {
        // The coast: a wavy line across the middle of the grid.
        const double coast = (kLat1 + north) / 2 + 6 * std::sin((lon - kLon1) * 0.05);
        // Points in a band 8 units wide north of the coast line get the exact marker that
        // make_latlon_message looks for; elsewhere the height stays between 1.5 and 4.5.
        if (lat > coast && lat < coast + 8) return kUndefined;
        return 1.5 + std::fabs(3 * std::sin(lat * 0.07) * std::cos(lon * 0.05));
    };
    const std::vector<unsigned char> bytes = make_latlon_message(m);
    // Opened even when the message came out empty, so a refused setting leaves an empty file
    // behind along with the false result.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool ok =
        !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

namespace {

// The points of a Lambert grid, each as its latitude and longitude.
bool lambert_points(const LambertMessage& m, std::vector<double>& lat, std::vector<double>& lon) {
    const std::vector<unsigned char> bytes = make_lambert_message(m);
    // ecCodes reads the message in place without copying it, so `bytes` has to outlive the handle,
    // which is deleted before this function returns.
    codes_handle* h = bytes.empty()
                          ? nullptr
                          : codes_handle_new_from_message(nullptr, bytes.data(), bytes.size());
    if (!h) return false;
    // The two counts go in as the room available and come back as the number written; a differing
    // count is treated as failure. The points come in the message's order, the order in which
    // write_lambert_run fills its values.
    std::size_t n = static_cast<std::size_t>(m.nx * m.ny), got_lat = n, got_lon = n;
    lat.resize(n);
    lon.resize(n);
    const int err = codes_get_double_array(h, "latitudes", lat.data(), &got_lat) |
                    codes_get_double_array(h, "longitudes", lon.data(), &got_lon);
    codes_handle_delete(h);
    return err == 0 && got_lat == n && got_lon == n;
}

// A global latitude/longitude field's value at (lat, lon), bilinear between
// the four points around it; `none` where one of them has none.
struct GlobalField {
    long ni = 0, nj = 0;
    double lat1 = 0, lon1 = 0, di = 0, dj = 0; // dj signed: from one row to the next
    // Row by row from the first point, so column i of row j is at j * ni + i.
    std::vector<double> v;

    // Relies on ni columns running eastwards once round the globe, so that the last column's
    // eastern neighbour is the first. Latitudes outside the rows give `none`.
    double at(double lat, double lon, double none) const {
        // fmod keeps the sign of its argument, so a point west of lon1 comes out negative and is
        // moved on by a full circle: with di = 1, -10.5 becomes 349.5, halfway between columns 349
        // and 350.
        double x = std::fmod(lon - lon1, 360.0) / di;
        if (x < 0) x += static_cast<double>(ni);
        const double y = (lat - lat1) / dj;
        // Written as a negation so that a NaN is turned away as well, before it is cast to an
        // index.
        if (!(y >= 0) || y > static_cast<double>(nj - 1)) return none;
        // The first % ni catches an x that rounds up to ni itself after the shift; the second
        // wraps the eastern neighbour, as from column 359 to 0.
        const long i0 = static_cast<long>(x) % ni, i1 = (i0 + 1) % ni;
        // On the last row j0 is held one row back so that j1 stays inside: with nj = 181 and y =
        // 180, j0 is 179 and fy is 1, which gives the last row its full weight.
        const long j0 = std::min(static_cast<long>(y), nj - 2), j1 = j0 + 1;
        const double fx = x - std::floor(x), fy = y - static_cast<double>(j0);
        const auto p = [&](long i, long j) { return v[static_cast<std::size_t>(j * ni + i)]; };
        const double a = p(i0, j0), b = p(i1, j0), c = p(i0, j1), d = p(i1, j1);
        // An exact comparison, which works because read_global_field has ecCodes return this same
        // number for missing points. A corner without a value counts even where its weight is 0.
        if (a == none || b == none || c == none || d == none) return none;
        return (1 - fy) * ((1 - fx) * a + fx * b) + fy * ((1 - fx) * c + fx * d);
    }
};

// A source message's field read as a GlobalField; false where it is none.
bool read_global_field(codes_handle* h, double none, GlobalField& f) {
    char type[64] = {};
    std::size_t len = sizeof type;
    long scans_north = 0;
    int err = codes_get_string(h, "gridType", type, &len);
    if (err != 0 || std::strcmp(type, "regular_ll") != 0) return false;
    err |= codes_get_long(h, "Ni", &f.ni);
    err |= codes_get_long(h, "Nj", &f.nj);
    err |= codes_get_long(h, "jScansPositively", &scans_north);
    err |= codes_get_double(h, "latitudeOfFirstGridPointInDegrees", &f.lat1);
    err |= codes_get_double(h, "longitudeOfFirstGridPointInDegrees", &f.lon1);
    err |= codes_get_double(h, "iDirectionIncrementInDegrees", &f.di);
    err |= codes_get_double(h, "jDirectionIncrementInDegrees", &f.dj);
    // The header's increment has no direction; the sign makes (lat - lat1) / dj count rows from
    // the first one whichever way they run.
    if (!scans_north) f.dj = -f.dj;
    // Must come before the values are read, as it chooses the number that stands for a missing
    // point in them.
    err |= codes_set_double(h, "missingValue", none);
    std::size_t n = 0;
    err |= codes_get_size(h, "values", &n);
    // Interpolation needs two rows and two columns, and the count has to match the grid because
    // at() indexes without a bounds check.
    if (err != 0 || f.ni < 2 || f.nj < 2 || n != static_cast<std::size_t>(f.ni * f.nj))
        return false;
    f.v.resize(n);
    return codes_get_double_array(h, "values", f.v.data(), &n) == 0;
}

} // namespace

// Works out the target points once, then handles each source field in turn: read, interpolate,
// encode on the Lambert grid, take over the product section, repack and write. Fields that are not
// regular latitude/longitude are skipped without making the result false.
bool write_lambert_run(const std::string& source, const std::string& file, const LambertMessage& m,
                       long process) {
    constexpr double kNone = 9.999E20;
    std::vector<double> lat, lon;
    // Done before the output is opened, so a grid that ecCodes refuses leaves an existing file
    // untouched.
    if (!lambert_points(m, lat, lon)) return false;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    int err = 0;
    GlobalField f;
    // Each field of a message of several (NCEP's winds) a message of its own.
    codes_grib_multi_support_on(nullptr);
    std::vector<double> values(lat.size());
    // The loop ends on a null handle both at the end of the file and on a read error; `err` tells
    // the two apart, which is why the final return checks it.
    for (codes_handle* h;
         ok && (h = codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err));) {
        if (!read_global_field(h, kNone, f)) {
            codes_handle_delete(h);
            continue;
        }
        bool undefined = false;
        // Start the wrong way round so that the first defined value replaces both. If no point has
        // a value, lo stays above hi and the field is treated like a constant one.
        double lo = kNone, hi = -kNone;
        for (std::size_t k = 0; k < values.size(); ++k) {
            values[k] = f.at(lat[k], lon[k], kNone);
            undefined = undefined || values[k] == kNone;
            if (values[k] != kNone) lo = std::min(lo, values[k]), hi = std::max(hi, values[k]);
        }
        char packing[64] = {};
        std::size_t len = sizeof packing;
        long D = 0;
        // Taken from the source now because `h` is deleted before the packing and precision are
        // applied.
        err = codes_get_string(h, "packingType", packing, &len);
        err |= codes_get_long(h, "decimalScaleFactor", &D);
        // The values on the Lambert grid at 16 bits (the bitmap, where
        // some point has none, set over values already there), then the
        // source's product words, precision and packing (ecCodes encodes
        // no complex packing from values directly).
        codes_handle* l = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
        if (!l) {
            codes_handle_delete(h);
            ok = false;
            break;
        }
        err |= set_lambert_grid(l, m);
        err |= set_values(l, values);
        if (undefined) {
            err |= codes_set_double(l, "missingValue", kNone);
            err |= codes_set_long(l, "bitmapPresent", 1);
            err |= codes_set_double_array(l, "values", values.data(), values.size());
        }
        // Makes a new handle with the product section of `h` and the remaining sections of `l`, so
        // both inputs can be deleted right after it.
        codes_handle* g = codes_grib_util_sections_copy(h, l, GRIB_SECTION_PRODUCT, &err);
        codes_handle_delete(h);
        codes_handle_delete(l);
        if (!g) {
            ok = false;
            break;
        }
        err |= codes_set_long(g, "generatingProcessIdentifier", process);
        err |= codes_set_long(g, "changeDecimalPrecision", D);
        // A constant field, which ecCodes cannot pack so, stays simply
        // packed; and so does any other it refuses.
        len = std::strlen(packing);
        // Tries the packing on a clone, so that a refusal leaves `g` intact and still writable.
        // Whichever handle is not kept is deleted here, and message_of deletes the other.
        if (codes_handle* c = lo < hi ? codes_handle_clone(g) : nullptr;
            c && codes_set_string(c, "packingType", packing, &len) == 0) {
            codes_handle_delete(g);
            g = c;
        } else if (c) {
            codes_handle_delete(c);
        }
        const std::vector<unsigned char> bytes = message_of(g, err);
        ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    }
    // Multi-field support is a switch on ecCodes' default context, not on this file, so leaving it
    // on would change how later reads in the process split messages.
    codes_grib_multi_support_off(nullptr);
    std::fclose(in);
    return std::fclose(out) == 0 && ok && err == 0;
}

// Writes messages by time, then member, then kind, four for each member and time. `step` should
// divide 180 evenly, or the rounded counts would not match the corners set below.
bool write_member_fields(const std::string& file, int members, int times, double step) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    // The extra row is there because both poles are rows: a step of 1 gives 360 x 181 points.
    const auto ni = std::lround(360.0 / step), nj = std::lround(180.0 / step) + 1;
    // Temperature (K) and geopotential (m2 s-2) of ECMWF's table 128.
    struct Kind {
        long parameter, level;
        double mean, amplitude;
    };
    static constexpr Kind kKinds[] = {
        {130, 850, 280, 20}, {130, 500, 255, 18}, {129, 850, 14000, 900}, {129, 500, 55000, 2500}};
    std::vector<double> values(static_cast<std::size_t>(ni * nj));
    bool ok = true;
    for (int t = 0; t < times && ok; ++t)
        for (int m = 0; m < members && ok; ++m)
            for (const Kind& kind : kKinds) {
                codes_handle* h =
                    codes_grib_handle_new_from_samples(nullptr, "regular_ll_pl_grib1");
                if (!h) {
                    ok = false;
                    break;
                }
                // The length of "cf" and "pf" alike, passed by pointer to codes_set_string below.
                size_t len = 2;
                int err = codes_set_long(h, "Ni", ni);
                err |= codes_set_long(h, "Nj", nj);
                err |= codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 90);
                err |= codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0);
                err |= codes_set_double(h, "latitudeOfLastGridPointInDegrees", -90);
                // One step short of 360, which would repeat the column at 0.
                err |= codes_set_double(h, "longitudeOfLastGridPointInDegrees", 360 - step);
                err |= codes_set_double(h, "iDirectionIncrementInDegrees", step);
                err |= codes_set_double(h, "jDirectionIncrementInDegrees", step);
                err |= codes_set_long(h, "table2Version", 128);
                err |= codes_set_long(h, "indicatorOfParameter", kind.parameter);
                err |= codes_set_long(h, "level", kind.level);
                err |= codes_set_long(h, "dataDate", 20261212);
                // Written as hhmm: t from 0 to 3 gives 0, 600, 1200 and 1800 on the one date.
                err |= codes_set_long(h, "dataTime", 600L * t);
                // Goes before the ensemble keys, since it lays out the local section that holds
                // them.
                err |= codes_set_long(h, "localDefinitionNumber", 1);
                err |= codes_set_string(h, "marsType", m == 0 ? "cf" : "pf", &len);
                err |= codes_set_long(h, "perturbationNumber", m);
                err |= codes_set_long(h, "numberOfForecastsInEnsemble", members);
                const double phase = 0.3 * m + 0.9 * t;
                for (long j = 0; j < nj; ++j)
                    for (long i = 0; i < ni; ++i) {
                        const double lat = 90 - step * static_cast<double>(j),
                                     lon = step * static_cast<double>(i);
                        // The second term cools or lowers the field towards the poles: at 90
                        // degrees it is 0.0004 * 8100 = 3.24 amplitudes, so 280 K at 850 hPa falls
                        // to 215.2 before the wave is added.
                        values[static_cast<std::size_t>(j * ni + i)] =
                            kind.mean - 0.0004 * kind.amplitude * lat * lat +
                            kind.amplitude * std::sin(0.07 * lon + phase) *
                                std::cos(0.05 * lat - phase);
                    }
                err |= set_values(h, values);
                const std::vector<unsigned char> bytes = message_of(h, err);
                ok = !bytes.empty() &&
                     std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
                // The loop over kinds does not test `ok` itself, so it needs this break; the two
                // outer loops stop by their conditions.
                if (!ok) break;
            }
    return std::fclose(out) == 0 && ok;
}

} // namespace nimbo::converters

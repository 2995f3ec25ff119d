#include "gribmake.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <eccodes.h>

namespace nimbo::converters {

namespace {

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
    const int err = codes_set_long(h, "bitsPerValue", 16);
    return err | codes_set_double_array(h, "values", values.data(), values.size());
}

// The field: temperature at 500 hPa.
int temperature_at_500(codes_handle* h) {
    int err = codes_set_long(h, "discipline", 0);
    err |= codes_set_long(h, "parameterCategory", 0);
    err |= codes_set_long(h, "parameterNumber", 0);
    err |= codes_set_long(h, "typeOfFirstFixedSurface", 100);
    err |= codes_set_long(h, "scaleFactorOfFirstFixedSurface", 0);
    return err | codes_set_long(h, "scaledValueOfFirstFixedSurface", 50000);
}

} // namespace

std::vector<unsigned char> make_latlon_message(const LatLonMessage& m) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
    if (!h) return {};
    const double north = m.rows_north ? -m.step : m.step; // from one row to the next
    const double lat2 = m.lat1 - north * static_cast<double>(m.nj - 1);
    const double lon2 = m.lon1 + m.step * static_cast<double>(m.ni - 1);
    std::vector<double> values(static_cast<std::size_t>(m.ni * m.nj));
    for (long j = 0; j < m.nj; ++j)
        for (long i = 0; i < m.ni; ++i)
            values[static_cast<std::size_t>(j * m.ni +
                                            (m.alternate_rows && j % 2 == 1 ? m.ni - 1 - i : i))] =
                m.value ? m.value(m.lat1 - north * static_cast<double>(j),
                                  m.lon1 + m.step * static_cast<double>(i))
                        : 0.0;
    int err = 0;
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
    if (m.rows_north && !m.grid) err |= codes_set_long(h, "jScansPositively", 1);
    if (m.alternate_rows) err |= codes_set_long(h, "alternativeRowScanning", 1);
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
    size_t len = m.packing.size();
    if (!complex) err |= codes_set_string(h, "packingType", m.packing.c_str(), &len);
    for (const double v : values)
        if (v == kUndefined) {
            err |= codes_set_double(h, "missingValue", kUndefined);
            err |= codes_set_long(h, "bitmapPresent", 1);
            break;
        }
    if (m.bits) err |= codes_set_long(h, "bitsPerValue", *m.bits);
    err |= codes_set_double_array(h, "values", values.data(), values.size());
    if (m.decimal_scale) err |= codes_set_long(h, "changeDecimalPrecision", *m.decimal_scale);
    if (complex) err |= codes_set_string(h, "packingType", m.packing.c_str(), &len);
    return message_of(h, err);
}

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

std::vector<unsigned char> make_sample_message(const char* sample,
                                               const std::function<int(codes_handle*)>& grid) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, sample);
    if (!h) return {};
    int err = grid(h);
    long ni = 0, nj = 0;
    err |= codes_get_long(h, "Ni", &ni);
    err |= codes_get_long(h, "Nj", &nj);
    if (err != 0 || ni <= 0 || nj <= 0) return message_of(h, 1);
    err |= set_values(h, std::vector<double>(static_cast<std::size_t>(ni * nj), 280.0));
    err |= temperature_at_500(h);
    return message_of(h, err);
}

int set_lambert_grid(codes_handle* h, const LambertMessage& m) {
    int err = codes_set_long(h, "gridDefinitionTemplateNumber", 30);
    err |= codes_set_long(h, "shapeOfTheEarth", m.shape);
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

bool write_distinct_fields(const std::string& file, int count, long nx, long ny, bool lambert) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    // Parameter, its decimal scale, mean, amplitude and a lapse per level.
    struct Kind {
        long category, number, scale;
        double mean, amplitude, per_level;
    };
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
            m.grid = [nx, ny](codes_handle* h) {
                return set_lambert_grid(h, {.nx = nx, .ny = ny});
            };
        }
        const double phase = 0.7 * k, wave = 0.05 + 0.01 * (k % 7);
        m.value = [&](double lat, double lon) {
            return kind.mean + kind.per_level * level +
                   kind.amplitude * std::sin(wave * lon + phase) * std::cos(0.08 * lat - phase);
        };
        const std::vector<unsigned char> bytes = make_latlon_message(m);
        ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    }
    return std::fclose(out) == 0 && ok;
}

bool write_member_fields(const std::string& file, int members, int times, double step) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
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
                codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "regular_ll_pl_grib1");
                if (!h) {
                    ok = false;
                    break;
                }
                size_t len = 2;
                int err = codes_set_long(h, "Ni", ni);
                err |= codes_set_long(h, "Nj", nj);
                err |= codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 90);
                err |= codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0);
                err |= codes_set_double(h, "latitudeOfLastGridPointInDegrees", -90);
                err |= codes_set_double(h, "longitudeOfLastGridPointInDegrees", 360 - step);
                err |= codes_set_double(h, "iDirectionIncrementInDegrees", step);
                err |= codes_set_double(h, "jDirectionIncrementInDegrees", step);
                err |= codes_set_long(h, "table2Version", 128);
                err |= codes_set_long(h, "indicatorOfParameter", kind.parameter);
                err |= codes_set_long(h, "level", kind.level);
                err |= codes_set_long(h, "dataDate", 20261212);
                err |= codes_set_long(h, "dataTime", 600L * t);
                err |= codes_set_long(h, "localDefinitionNumber", 1);
                err |= codes_set_string(h, "marsType", m == 0 ? "cf" : "pf", &len);
                err |= codes_set_long(h, "perturbationNumber", m);
                err |= codes_set_long(h, "numberOfForecastsInEnsemble", members);
                const double phase = 0.3 * m + 0.9 * t;
                for (long j = 0; j < nj; ++j)
                    for (long i = 0; i < ni; ++i) {
                        const double lat = 90 - step * static_cast<double>(j),
                                     lon = step * static_cast<double>(i);
                        values[static_cast<std::size_t>(j * ni + i)] =
                            kind.mean - 0.0004 * kind.amplitude * lat * lat +
                            kind.amplitude * std::sin(0.07 * lon + phase) *
                                std::cos(0.05 * lat - phase);
                    }
                err |= set_values(h, values);
                const std::vector<unsigned char> bytes = message_of(h, err);
                ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
                if (!ok) break;
            }
    return std::fclose(out) == 0 && ok;
}

} // namespace nimbo::converters

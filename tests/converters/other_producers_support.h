// What the tests of other producers' output share: messages of ecCodes'
// own samples in their producers' layouts, and a fixture that converts
// them each into a folder of its own and reads the stored fields back.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <eccodes.h>

#include "grib_test_support.h"
#include "gribconvert.h"
#include "gribtable.h"
#include "kit/runlog.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace other_producers_test {

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

using Bytes = std::vector<unsigned char>;

constexpr double kG = 9.80665;
constexpr double kTwoOmega = 2 * 7.2921E-5;

// A key set on a sample: a number, or a text where `text` is given.
struct Key {
    const char* name;
    long value = 0;
    const char* text = nullptr;
};
using Keys = std::vector<Key>;
using Values = std::function<double(double lat, double lon)>;

// A message of one of ecCodes' samples with the keys set in order and, where
// given, values at its points packed in 16 bits.
inline Bytes sample_message(const char* sample, const Keys& keys, const Values& value = {}) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, sample);
    if (!h) return {};
    int err = 0;
    for (const Key& k : keys) {
        size_t len = k.text ? std::strlen(k.text) : 0;
        err |=
            k.text ? codes_set_string(h, k.name, k.text, &len) : codes_set_long(h, k.name, k.value);
    }
    if (value) {
        size_t n = 0;
        err |= codes_get_size(h, "values", &n);
        std::vector<double> lat(n), lon(n), v(n);
        size_t a = n, b = n;
        err |= codes_get_double_array(h, "latitudes", lat.data(), &a);
        err |= codes_get_double_array(h, "longitudes", lon.data(), &b);
        for (size_t k = 0; k < n; ++k)
            v[k] = value(lat[k], lon[k]);
        err |= codes_set_long(h, "bitsPerValue", 16);
        err |= codes_set_double_array(h, "values", v.data(), n);
    }
    const void* data = nullptr;
    size_t size = 0;
    Bytes out;
    if (err == 0 && codes_get_message(h, &data, &size) == 0)
        out.assign(static_cast<const unsigned char*>(data),
                   static_cast<const unsigned char*>(data) + size);
    codes_handle_delete(h);
    return out;
}

// The packing step 2^E x 10^-D of a message of a file, as ecCodes reads it.
inline double packing_step(const fs::path& file, int number) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    codes_handle* h = nullptr;
    int err = 0;
    for (int k = 1; k <= number && f; ++k) {
        if (h) codes_handle_delete(h);
        h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
    }
    if (f) std::fclose(f);
    if (!h) return -1;
    long E = 0, D = 0;
    codes_get_long(h, "binaryScaleFactor", &E);
    codes_get_long(h, "decimalScaleFactor", &D);
    codes_handle_delete(h);
    return std::ldexp(1.0, static_cast<int>(E)) * std::pow(10.0, -static_cast<double>(D));
}

inline Bytes joined(std::initializer_list<const Bytes*> parts) {
    Bytes all;
    for (const Bytes* p : parts)
        all.insert(all.end(), p->begin(), p->end());
    return all;
}

// Fields in the ranges their producers give them.
inline double heights(double lat, double lon) {
    return 5500 + 250 * std::cos(lat * std::numbers::pi / 90) + 60 * std::sin(lon / 9);
}
inline double temperature(double lat, double lon) {
    return 300 - 0.6 * lat + 3 * std::sin(lon / 7);
}

// ECMWF's GRIB1 messages of table 128, on the samples' grid (16 x 31 points
// of 2 degrees from 60N 0E to the equator at 30E).
const char* const kPressureLevels1 = "regular_ll_pl_grib1";
const char* const kSurface1 = "regular_ll_sfc_grib1";
inline Keys ecmwf1(long parameter, long level_type, long level) {
    return {{"table2Version", 128},
            {"indicatorOfParameter", parameter},
            {"indicatorOfTypeOfLevel", level_type},
            {"level", level}};
}

class OtherProducers : public GribConverter {
  protected:
    // Writes the bytes as a GRIB file of the test's folder and converts it
    // into a data folder of its own.
    ConvertResult convert_bytes(const std::string& name, const Bytes& bytes) {
        const fs::path in = folder_.path() / name;
        write_bytes(in, bytes);
        runlog::clear_captured();
        ConvertOptions o;
        o.inputs = {in};
        o.output_dir = folder_.path() / ("converted" + std::to_string(++conversions_));
        o.table = resolve("DATA\\GRIBPARM.DAT");
        o.grid_table = resolve("GRIB\\GRID.DAT");
        return convert_grib(o, nullptr);
    }

    // The converter's lines of the last conversion.
    static std::string log_text() {
        std::string all;
        for (const std::string& line : runlog::captured())
            all += line + "\n";
        return all;
    }

    // A field of a written data file (of either version) through the
    // program's reader, with a fresh working directory; empty when the file
    // does not hold it.
    std::vector<float> stored(const fs::path& file, const char* param, const char* level,
                              int16_t hour) {
        nimbo::testing::reset_records();
        fs::remove(folder_.path() / "GRIDRCTY.DAT");
        fs::remove(folder_.path() / "GRIDGDS.DAT");
        int32_t nx = 0, ny = 0;
        if (open(file, nx, ny) > 0) {
            ADD_FAILURE() << OPNSTA.message.trimmed();
            return {};
        }
        return read(param, level, hour, nx, ny);
    }

    // The field stored as `param` at `level` and `hour` holds message
    // `number` of `file` as ecCodes decodes it, times `scale` plus
    // `offset` (and the Coriolis parameter), within half the message's
    // packing step in the stored unit.
    void expect_stored(const ConvertResult& r, const fs::path& file, int number, const char* param,
                       const char* level, int16_t hour, double scale, double offset,
                       bool coriolis = false) {
        SCOPED_TRACE(std::string(param) + " at " + level);
        ASSERT_EQ(r.written.size(), 1u) << r.reason;
        const Message m = eccodes_message(file, number);
        ASSERT_TRUE(m.ok);
        const double half = 0.5 * packing_step(file, number) * std::fabs(scale);
        const std::vector<float> got = stored(r.written[0], param, level, hour);
        ASSERT_EQ(got.size(), m.value.size()) << "not stored";
        double worst = 0;
        for (long j = 0; j < m.nj; ++j)
            for (long i = 0; i < m.ni; ++i) {
                const std::size_t k = m.at(i, j);
                const double want =
                    m.value[k] * scale + offset +
                    (coriolis
                         ? kTwoOmega * std::sin(m.lat[m.at(i, j, false)] * std::numbers::pi / 180)
                         : 0.0);
                const double off = std::fabs(got[static_cast<std::size_t>(j * m.ni + i)] - want);
                worst = std::max(worst, off - 4e-7 * std::fabs(want));
            }
        EXPECT_LE(worst, half) << "half the packing step " << half;
    }

  private:
    int conversions_ = 0;
};

} // namespace other_producers_test

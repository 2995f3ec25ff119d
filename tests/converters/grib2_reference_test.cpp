// Our GRIB2 unpacking of GEMPAK records against ecCodes' decode of the same
// messages: real samples, spectral coefficients and thinned (reduced
// Gaussian) rows from ecCodes' own sample messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <eccodes.h>

#include "gempak/grib2_support.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo::grib2make;
using nimbo::testing::framed_info;
using nimbo::testing::read_file;
using nimbo::testing::shared_data;
using nimbo::testing::trace_text;
using nimbo::testing::unpack_record;

namespace {

class Grib2Reference : public nimbo::testing::NimboTest {};

struct Decoded {
    std::vector<double> values;
    double missing = 9999;
    long bits = 0;
};

Decoded eccodes_decode(const Bytes& message) {
    Decoded d;
    codes_handle* h = codes_handle_new_from_message(nullptr, message.data(), message.size());
    if (!h) return d;
    size_t n = 0;
    codes_get_size(h, "values", &n);
    d.values.resize(n);
    codes_get_double_array(h, "values", d.values.data(), &n);
    codes_get_double(h, "missingValue", &d.missing);
    codes_get_long(h, "bitsPerValue", &d.bits);
    codes_handle_delete(h);
    return d;
}

Bytes sample_message(const char* sample, const std::function<void(codes_handle*)>& edit = {}) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, sample);
    if (!h) return {};
    if (edit) edit(h);
    const void* buf = nullptr;
    size_t size = 0;
    codes_get_message(h, &buf, &size);
    Bytes out(static_cast<const unsigned char*>(buf),
              static_cast<const unsigned char*>(buf) + size);
    codes_handle_delete(h);
    return out;
}

struct Stats {
    double min = 1e300, max = -1e300, mean = 0;
    int64_t missing = 0;
};

// Ours against ecCodes in storage order: within half a packing step,
// undefined points exactly our missing value.
Stats compare(const Bytes& message, const char* what) {
    SCOPED_TRACE(what);
    const float missing = 9.999e20f;
    const Bytes framed = reframe(message);
    const auto info = framed_info(framed);
    const Decoded ref = eccodes_decode(message);
    Stats s;
    const auto u = unpack_record(framed, info.ni, info.nj, 0x40, 0, missing);
    EXPECT_EQ(u.status, 0) << trace_text();
    if (u.status != 0 || ref.values.size() != u.grid.size()) {
        ADD_FAILURE() << "sizes " << ref.values.size() << " " << u.grid.size();
        return s;
    }
    int64_t bad = 0, defined = 0;
    double sum = 0;
    for (std::size_t i = 0; i < u.grid.size(); ++i) {
        if (ref.values[i] == ref.missing) {
            ++s.missing;
            bad += u.grid[i] != missing;
            continue;
        }
        bad += !(std::fabs(u.grid[i] - ref.values[i]) <=
                 info.half_step * 1.000001 + 1e-6 * std::fabs(ref.values[i]));
        s.min = std::min<double>(s.min, u.grid[i]);
        s.max = std::max<double>(s.max, u.grid[i]);
        sum += u.grid[i];
        ++defined;
    }
    EXPECT_EQ(bad, 0);
    s.mean = defined ? sum / defined : 0;
    return s;
}

} // namespace

TEST_F(Grib2Reference, RealMessagesMatchEcCodes) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path dir = shared_data("grib2") / "pygrib";
    const auto simple = split_messages(read_file(dir / "regular_latlon_surface.grib2"));
    ASSERT_EQ(simple.size(), 1u);
    const Stats s = compare(simple[0], "regular_latlon_surface");
    EXPECT_NEAR(s.min, 270.467, 1e-3);
    EXPECT_NEAR(s.max, 311.099, 1e-3);
    EXPECT_NEAR(s.mean, 291.585, 1e-3);

    const auto dspr = split_messages(read_file(dir / "dspr.temp.bin"));
    ASSERT_EQ(dspr.size(), 4u);
    for (std::size_t k = 0; k < dspr.size(); ++k) {
        const Stats d =
            compare(dspr[k], ("dspr.temp.bin message " + std::to_string(k + 1)).c_str());
        if (k == 0) {
            EXPECT_EQ(d.missing, 406);
            EXPECT_NEAR(d.min, 294.3, 1e-3);
            EXPECT_NEAR(d.max, 307.0, 1e-3);
            EXPECT_NEAR(d.mean, 302.032, 1e-3);
        }
    }
}

TEST_F(Grib2Reference, JpegMessagesRefusedConstantOneDecoded) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const auto msgs = split_messages(read_file(shared_data("grib2") / "pygrib" / "safrica.grib2"));
    ASSERT_EQ(msgs.size(), 75u);
    int constant = 0, refused = 0;
    for (std::size_t k = 0; k < msgs.size(); ++k) {
        const Bytes framed = reframe(msgs[k]);
        const auto info = framed_info(framed);
        if (eccodes_decode(msgs[k]).bits == 0) {
            compare(msgs[k], "safrica constant message");
            ++constant;
        } else if (k < 3) {
            nimbo::runlog::clear_captured();
            EXPECT_EQ(unpack_record(framed, info.ni, info.nj).status, -31);
            EXPECT_TRUE(nimbo::runlog::captured_contains(
                "GRIB2 DATA REPRESENTATION TEMPLATE 5.40 NOT SUPPORTED"));
            ++refused;
        }
    }
    EXPECT_EQ(constant, 1);
    EXPECT_GT(refused, 0);
}

TEST_F(Grib2Reference, SphericalHarmonicsMatchEcCodes) {
    // The spectral sample of ecCodes: T63 coefficients, 5.51 with a 20-wave
    // unpacked subset and Laplacian scaling.
    for (const char* sample : {"sh_ml_grib2", "sh_sfc_grib2"}) {
        const Bytes msg = sample_message(sample);
        ASSERT_FALSE(msg.empty());
        const Decoded ref = eccodes_decode(msg);
        const Bytes framed = reframe(msg);
        const auto info = framed_info(framed);
        ASSERT_EQ(info.drt, 51);
        const auto n = static_cast<int32_t>(ref.values.size());
        const auto u = unpack_record(framed, n, 1, 0x40);
        ASSERT_EQ(u.status, 0) << trace_text();
        int64_t bad = 0;
        for (int32_t i = 0; i < n; ++i)
            bad += !(std::fabs(u.grid[i] - ref.values[i]) <=
                     info.half_step * 1.000001 + 1e-6 * std::fabs(ref.values[i]));
        EXPECT_EQ(bad, 0) << sample;
    }
}

TEST_F(Grib2Reference, ThinnedRowsMatchAnIndependentExpansion) {
    // ecCodes' reduced Gaussian N32 sample with a field set through ecCodes,
    // 16-bit simple packing; each row is expanded to the longest row.
    std::vector<long> pl;
    const Bytes msg = sample_message("reduced_gg_pl_32_grib2", [&](codes_handle* h) {
        size_t rows = 0;
        codes_get_size(h, "pl", &rows);
        pl.resize(rows);
        codes_get_long_array(h, "pl", pl.data(), &rows);
        size_t n = 0;
        codes_get_size(h, "values", &n);
        std::vector<double> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = 250 + 30 * std::sin(0.01 * static_cast<double>(i)) +
                   0.001 * static_cast<double>(i % 97);
        codes_set_long(h, "bitsPerValue", 16);
        codes_set_double_array(h, "values", v.data(), n);
    });
    ASSERT_FALSE(pl.empty());
    const Decoded ref = eccodes_decode(msg);
    const auto kx = static_cast<int32_t>(*std::max_element(pl.begin(), pl.end()));
    const auto ky = static_cast<int32_t>(pl.size());
    const auto u = unpack_record(reframe(msg), kx, ky, 0x40);
    ASSERT_EQ(u.status, 0) << trace_text();
    EXPECT_EQ(u.npoints, kx * ky);
    std::size_t start = 0;
    int64_t bad = 0;
    for (int32_t r = 0; r < ky; ++r) {
        const auto n = static_cast<std::size_t>(pl[static_cast<std::size_t>(r)]);
        const double* row = ref.values.data() + start;
        for (int32_t k = 0; k < kx; ++k) {
            // Linear interpolation at x = k (n-1) / (KX-1) along the thinned row.
            const double x = static_cast<double>(k) * static_cast<double>(n - 1) / (kx - 1);
            const auto m = std::min(static_cast<std::size_t>(x), n - 2);
            const double want = row[m] + (x - static_cast<double>(m)) * (row[m + 1] - row[m]);
            bad += !(std::fabs(u.grid[static_cast<std::size_t>(r * kx + k)] - want) <=
                     1e-4 * std::fabs(want));
        }
        // The row's first and last points are the thinned row's.
        EXPECT_FLOAT_EQ(u.grid[static_cast<std::size_t>(r * kx)], static_cast<float>(row[0]));
        EXPECT_FLOAT_EQ(u.grid[static_cast<std::size_t>(r * kx + kx - 1)],
                        static_cast<float>(row[n - 1]));
        start += n;
    }
    EXPECT_EQ(bad, 0);
}

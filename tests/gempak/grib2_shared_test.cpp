// Real GRIB2 messages, re-framed as GEMPAK records hold them, against
// independent decodes: full-field dumps (xz-compressed float32, storage
// order, undefined points 9.999e20) and a decoder's listed extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <lzma.h>

#include "grib2_support.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo::grib2make;
using nimbo::testing::framed_info;
using nimbo::testing::read_file;
using nimbo::testing::shared_data;
using nimbo::testing::unpack_record;

namespace {

// Runs real messages through the GEMPAK entry and compares the grids with results from other
// decoders. A file is split into messages, one of them is re-framed and unpacked, and its grid is
// held against a decompressed dump point by point or against a listing's extremes and mean. For
// the dumps, the grid size and the tolerance come from the message's own sections through
// framed_info.
class Grib2Shared : public nimbo::testing::NimboTest {};

// Gives an empty vector when the stream cannot be set up or does not reach its end, so a truncated
// file fails the caller's size check instead of passing as a short field. The octets are taken as
// floats in the host's byte order.
std::vector<float> read_xz_floats(const fs::path& p) {
    const std::vector<unsigned char> in = read_file(p);
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&s, UINT64_MAX, 0) != LZMA_OK) return {};
    std::vector<unsigned char> out;
    unsigned char buf[1 << 16];
    s.next_in = in.data();
    s.avail_in = in.size();
    lzma_ret r = LZMA_OK;
    while (r == LZMA_OK) {
        s.next_out = buf;
        s.avail_out = sizeof buf;
        r = lzma_code(&s, LZMA_FINISH);
        // Only the filled part of the buffer is kept: a last chunk of 100 octets leaves avail_out
        // at 65436. The copy comes before the loop tests r because the call that returns
        // LZMA_STREAM_END can still deliver data.
        out.insert(out.end(), buf, buf + (sizeof buf - s.avail_out));
    }
    lzma_end(&s);
    if (r != LZMA_STREAM_END) return {};
    std::vector<float> v(out.size() / 4);
    std::memcpy(v.data(), out.data(), v.size() * 4);
    return v;
}

// The index counts from 0, and one past the last message gives empty Bytes.
Bytes message_of(const fs::path& file, std::size_t index) {
    const auto msgs = split_messages(read_file(file));
    return index < msgs.size() ? reframe(msgs[index]) : Bytes{};
}

} // namespace

TEST_F(Grib2Shared, MatchesFullFieldDumpsPointByPoint) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path dir = shared_data("grib2") / "grib-rs";
    struct Case {
        const char* file;
        std::size_t message;
        const char* dump;
        int32_t drt;
        int64_t undefined; // -1: not checked
    };
    const Case cases[] = {
        {"gdas.t12z.pgrb2.0p25.f000.12", 0, "gdas-12-wgrib2-le.bin.xz", 3, 0},
        {"gdas.t12z.pgrb2.0p25.f000.46", 0, "gdas-46-wgrib2-le.bin.xz", 3, 0},
        {"ds.minrh.bin", 0, "ds.minrh.bin.0.xz", 3, 1479351},
        {"ds.critfireo.bin", 0, "ds.critfireo.bin.0.xz", 2, 1556786},
        {"ds.critfireo.bin", 1, "ds.critfireo.bin.1.xz", 2, 1479351},
        {"CMC_glb_TMP_ISBL_1_latlon.24x.24_2021051800_P000.grib2", 0, "cmc-glb-wgrib2-le.bin.xz",
         40, 0},
    };
    const float undef = 9.999e20f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " message " + std::to_string(c.message + 1));
        const Bytes framed = message_of(dir / c.file, c.message);
        ASSERT_FALSE(framed.empty());
        const auto info = framed_info(framed);
        EXPECT_EQ(info.drt, c.drt);
        const std::vector<float> want = read_xz_floats(dir / "gen" / c.dump);
        // Must hold before the loop below, which indexes u.grid up to want.size().
        ASSERT_EQ(want.size(),
                  static_cast<std::size_t>(info.ni) * static_cast<std::size_t>(info.nj));
        // Scanning mode 0x40 keeps the storage order.
        const auto u = unpack_record(framed, info.ni, info.nj, 0x40, 0, undef);
        ASSERT_EQ(u.status, nimbo::kNoFailure) << nimbo::testing::trace_text();
        ASSERT_EQ(u.npoints, info.ni * info.nj);
        int64_t undefined = 0, bad = 0;
        // Packing may move a value by half a step. With E 0 and D 1 the half step is 0.05, so tol
        // is about 0.050001; the comparison adds a millionth of the value for float rounding.
        const double tol = info.half_step * (1 + 1e-6) + 1e-6;
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (want[i] == undef) {
                ++undefined;
                bad += u.grid[i] != undef;
            } else {
                // Written as a negated <= so that a NaN in the grid counts as bad.
                bad += !(std::fabs(double(u.grid[i]) - want[i]) <= tol + 1e-6 * std::fabs(want[i]));
            }
        }
        EXPECT_EQ(bad, 0);
        if (c.undefined >= 0) {
            EXPECT_EQ(undefined, c.undefined);
        }
    }
}

TEST_F(Grib2Shared, SmallSimpleMessageMatchesItsListing) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    // The listing: MIN 1.10000002 AVE 1.25000012 MAX 1.30000007 over 4 points;
    // the message has a 3-octet local section.
    const Bytes framed = message_of(shared_data("grib2") / "g2c" / "testgrib2.grb2", 0);
    const auto u = unpack_record(framed, 2, 2);
    ASSERT_EQ(u.status, nimbo::kNoFailure) << nimbo::testing::trace_text();
    // The default missing value -9999 or an unwritten cell's 12345 would show up here as the
    // minimum or the maximum.
    EXPECT_FLOAT_EQ(*std::min_element(u.grid.begin(), u.grid.end()), 1.10000002f);
    EXPECT_FLOAT_EQ(*std::max_element(u.grid.begin(), u.grid.end()), 1.30000007f);
    double sum = 0;
    for (float v : u.grid)
        sum += v;
    EXPECT_NEAR(sum / 4, 1.25000012, 1e-6);
}

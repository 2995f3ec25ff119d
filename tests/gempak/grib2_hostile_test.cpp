// Damaged and hostile records: every check ends in status -31, point count
// 0 and a trace line naming it, with nothing read or written outside the
// record and the caller's grid.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>

#include "gempak/grib2/unpack.h"
#include "grib2_support.h"
#include "support/fixtures.h"

using namespace nimbo::grib2make;
using nimbo::testing::trace_text;
using nimbo::testing::unpack_record;

namespace {

// Builds GRIB2 records in memory, damages them and checks how unpacking ends. The helpers start
// from a sound message of three points held as a list of sections; a case alters one section or
// the framed bytes, and unpack_record runs the result against a grid size chosen by the case.
// Since the failures share one status, the trace text shows which check stopped the record. Two
// further tests drive the differencing arithmetic to its limits and try shortened and altered
// records in bulk.
class Grib2Hostile : public nimbo::testing::NimboTest {};

// The sections (1 to 7, index 0 is section 1) of a 3-point simple message.
std::vector<Bytes> three_points(int32_t nbits = 8) {
    const uint32_t ints[] = {1, 2, 3};
    // Index k holds section k + 1, so s[2] in the cases is section 3 and s[4] is section 5. The
    // empty second entry leaves out the optional section 2, and indicator 255 says that no bit map
    // applies.
    return {ident_section(),
            {},
            grid_section(0, latlon_values(3, 1, 0x40), 3),
            product_section(),
            drs_section(3, 0, drt_head(0, 0, 0, nbits)),
            bitmap_section(255),
            data_section(pack_bits(ints, nbits))};
}

Bytes framed(const std::vector<Bytes>& s) {
    return frame(s);
}

// A section cut or grown to n octets, its own length word saying so.
void resize_section(Bytes& sec, std::size_t n) {
    // Growing adds zero octets at the end and shrinking drops the last ones. The length is then
    // stored with its highest octet first, so 40 becomes 0, 0, 0, 40. Keeping it in step lets the
    // record pass the length check and reach the later check a case is after.
    sec.resize(n);
    for (int k = 0; k < 4; ++k)
        sec[static_cast<std::size_t>(k)] = static_cast<unsigned char>(n >> (24 - 8 * k));
}

// The 3-point message with section 5 scaling by R, E and D.
Bytes scaled(float R, int32_t E, int32_t D) {
    auto s = three_points();
    s[4] = drs_section(3, 0, drt_head(R, E, D, 8));
    return framed(s);
}

// Complex template 5.2/5.3 values as in the decoding tests.
std::vector<int32_t> complex_drt(int32_t B, int32_t ng, int32_t wref, int32_t wbits, int32_t lbits,
                                 int32_t last, int32_t order = -1, int32_t extra = 0) {
    // Without an order the list ends after the group fields, as template 5.2 needs; an order of 0
    // or more adds the two differencing values of template 5.3.
    std::vector<int32_t> v = drt_head(0, 0, 0, B);
    v.insert(v.end(), {1, 0, 0, 0, ng, wref, wbits, 0, 1, last, lbits});
    if (order >= 0) v.insert(v.end(), {order, extra});
    return v;
}

Bytes with_data(int32_t n, int32_t drt, const std::vector<int32_t>& values, const Bytes& data,
                int32_t gdt = 0, const std::vector<int32_t>& gdt_values = {}) {
    // The point count n goes into both section 3 and section 5, so the counts agree and only the
    // template values or the data can be at fault. Without grid values the grid is one row of n
    // points.
    auto s = three_points();
    s[2] = grid_section(gdt, gdt_values.empty() ? latlon_values(n, 1, 0x40) : gdt_values, n);
    s[4] = drs_section(n, drt, values);
    s[6] = data_section(data);
    return frame(s);
}

} // namespace

TEST_F(Grib2Hostile, EveryCheckFailsCleanly) {
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        // Part of the trace text that only the intended check should write.
        std::string line;
        // The size of the caller's grid, which fits the three points unless a case sets another.
        int32_t kx = 3, ky = 1;
    };
    const Case cases[] = {
        {"record ends inside section 7",
         [] {
             // Section 7 has 5 octets of head and 3 of data, so losing 2 cuts into it while its
             // length still says 8.
             Bytes b = framed(three_points());
             b.resize(b.size() - 2);
             return b;
         },
         "section 7 of 8 octets outside the record"},
        {"record ends before a length word",
         [] {
             Bytes b = framed(three_points());
             b.resize(40);
             return b;
         },
         "outside the record"},
        {"own length differs from the length word",
         [] {
             auto s = three_points();
             // Octet 3 is the lowest of the section's own length, which goes from 72 to 73 while
             // the length word in front of the section stays at 72.
             s[2][3] += 1;
             return framed(s);
         },
         "g2_unpack3: section length 73 differs from its length word 72"},
        {"extension outside section 4",
         [] {
             // Value 21 is the number of time ranges in template 4.8, and those after the first
             // lengthen the template. The section is cut to 5 + 4 + 49 octets for the plain
             // template plus 6, far too few for 200 ranges.
             auto s = three_points();
             std::vector<int32_t> v(29, 0);
             v[21] = 200;
             Bytes p = product_section(8, v);
             resize_section(p, 5 + 4 + 49 + 6);
             s[3] = p;
             return framed(s);
         },
         "extension of template 4.8 outside the section"},
        {"template outside section 3",
         [] {
             // Template 3.0 runs to octet 72, so 40 octets end inside it. The section's own length
             // is set to 40 too, which keeps the length check from stopping the record first.
             auto s = three_points();
             resize_section(s[2], 40);
             return framed(s);
         },
         "template 3.0 outside the section"},
        {"optional-list entries wider than 32 bits",
         [] {
             // One whole entry of 5 octets is added, so the list does fit in the section and only
             // the width of its entries is wrong.
             auto s = three_points();
             s[2] = grid_section(0, latlon_values(3, 1, 0x40), 3, 5, {});
             resize_section(s[2], s[2].size() + 5);
             return framed(s);
         },
         "optional-list entries of 5 octets"},
        {"coordinates outside section 4",
         [] {
             // This is the high octet of the coordinate count, so 3 announces at least 3 * 256 =
             // 768 values in a section that holds none.
             auto s = three_points();
             s[3][5] = 0x03; // 1000-odd coordinate values announced
             return framed(s);
         },
         "coordinate values outside section 4"},
        {"bit map outside section 6",
         [] {
             // Indicator 0 promises a bit map in this section, but no bits follow it.
             auto s = three_points();
             s[5] = bitmap_section(0);
             return framed(s);
         },
         "bit map of 3 points outside section 6"},
        {"packed values outside section 7",
         [] {
             // Three values of 16 bits need 6 octets and the data has 2.
             auto s = three_points(16);
             s[6] = data_section(Bytes{1, 2});
             return framed(s);
         },
         "packed values outside section 7"},
        {"bits per value above 32", [] { return framed(three_points(40)); },
         "bits per value 40 above 32"},
        {"group fields outside section 7",
         [] {
             // The reference values of 3 groups at 8 bits already take 3 octets, one more than the
             // data has.
             return with_data(3, 2, complex_drt(8, 3, 0, 8, 8, 1), Bytes{0, 0});
         },
         "group fields outside section 7"},
        {"more groups than values",
         [] { return with_data(3, 2, complex_drt(0, 1000000, 0, 0, 0, 1), {}); },
         "1000000 groups for 3 values"},
        {"group width beyond 32 bits",
         [] {
             // The group's width is the reference width 30 plus the 5 read from the second octet,
             // which makes 35.
             return with_data(3, 2, complex_drt(8, 1, 30, 8, 8, 3), Bytes{0, 5, 0, 0});
         },
         "group width 35 above 32"},
        {"extra descriptors beyond 32 bits",
         [] { return with_data(3, 3, complex_drt(8, 1, 0, 8, 8, 3, 1, 5), Bytes(20, 0)); },
         "extra descriptors of 40 bits"},
        {"ndpts below the differencing order",
         [] { return with_data(1, 3, complex_drt(8, 1, 0, 8, 8, 1, 2, 1), Bytes(8, 0)); },
         "values below the differencing order 2", 1},
        {"spectral subset above ndpts",
         [] {
             // The subset count Ts is 100 while section 5 announces 6 values, so copying the
             // subset would run past the output.
             std::vector<int32_t> v = drt_head(0, 0, 0, 8);
             v.insert(v.end(), {1, 1, 1, 100, 1}); // Js Ks Ms Ts precision
             return with_data(6, 51, v, Bytes(8, 0), 50, {1, 1, 1, 1, 1});
         },
         "unpacked subset of 100 values above ndpts 6", 6},
        {"spectral 64-bit subset",
         [] {
             std::vector<int32_t> v = drt_head(0, 0, 0, 8);
             // The last value selects 64-bit numbers for the unpacked subset, which are refused.
             v.insert(v.end(), {0, 0, 0, 0, 2});
             return with_data(6, 51, v, Bytes(8, 0), 50, {1, 1, 1, 1, 1});
         },
         "[jerr = -3]", 6},
        {"more 1-bits than ndpts",
         [] {
             auto s = three_points();
             // The bit map marks three points as present while section 5 supplies two values.
             const uint8_t ones[] = {1, 1, 1};
             s[4] = drs_section(2, 0, drt_head(0, 0, 0, 8));
             s[5] = bitmap_section(0, ones);
             return framed(s);
         },
         "bit map with 3 1-bits for ndpts 2"},
        {"packed values other than grid points",
         [] {
             auto s = three_points();
             // With no bit map each of the three grid points needs its own value, so two are too
             // few.
             s[4] = drs_section(2, 0, drt_head(0, 0, 0, 8));
             return framed(s);
         },
         "ndpts 2 other than the 3 grid points"},
        {"grid points other than KX x KY", [] { return framed(three_points()); },
         "3 grid points other than KX x KY 4", 4},
        {"KX below 1", [] { return framed(three_points()); }, "KX 0 or KY 1 below 1", 0},
        {"rows of another length than KX",
         [] { return framed(three_points()); },
         "a grid of 3 x 1 points laid out as KX 1 x KY 3", 1, 3},
        {"a reference value of no number",
         [] { return scaled(std::numeric_limits<float>::quiet_NaN(), 0, 0); },
         "g2_unpack5: a reference value that is no finite number"},
        {"a binary scale of 2^300", [] { return scaled(0, 300, 0); },
         "g2_unpack5: values beyond 1E30 in size (E 300, D 0)"},
        {"a decimal scale of 10^-60", [] { return scaled(250, 0, 60); },
         "g2_unpack5: a scale that makes the values 0 (E 0, D 60)"},
        {"thinned rows with KY of 1",
         [] {
             auto s = three_points();
             const int32_t rows[] = {3};
             s[2] = grid_section(0, latlon_values(3, 1, 0x40), 3, 1, rows);
             return framed(s);
         },
         "thinned rows with KX 3 or KY 1 of 1"},
        {"an empty thinned row",
         [] {
             auto s = three_points();
             // The rows add up to the right total of 3, so only the empty row can be the reason
             // for the failure.
             const int32_t rows[] = {3, 0};
             s[2] = grid_section(0, latlon_values(3, 2, 0x40), 3, 1, rows);
             return framed(s);
         },
         "thinned row of 0 points", 3, 2},
        {"thinned rows not summing to the point count",
         [] {
             auto s = three_points();
             // The rows add up to 4 against 3 points, and neither is empty.
             const int32_t rows[] = {2, 2};
             s[2] = grid_section(0, latlon_values(3, 2, 0x40), 3, 1, rows);
             return framed(s);
         },
         "thinned rows of 4 points for a point count of 3", 3, 2},
        {"section 5 absent",
         [] {
             auto s = three_points();
             // An emptied entry leaves the section out of the record, as with section 2 in the
             // sound message.
             s[4].clear();
             return framed(s);
         },
         "gb2_ugem: section 5 absent"},
        {"bit map of an earlier field",
         [] {
             auto s = three_points();
             s[5] = bitmap_section(254);
             return framed(s);
         },
         "bit-map indicator 254"},
        {"predefined bit map",
         [] {
             auto s = three_points();
             // The expected text ends in a blank so that an indicator such as 12 would not match
             // it.
             s[5] = bitmap_section(1);
             return framed(s);
         },
         "bit-map indicator 1 "},
        {"negative ndpts",
         [] {
             auto s = three_points();
             s[4] = drs_section(-5, 0, drt_head(0, 0, 0, 8));
             return framed(s);
         },
         "ndpts -5 for 3 grid points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a trace line left by an earlier case could satisfy the search below.
        nimbo::runlog::clear_captured();
        const auto u = unpack_record(c.make(), c.kx, c.ky);
        EXPECT_EQ(u.status, nimbo::kG2Unpackable);
        EXPECT_EQ(u.npoints, 0);
        EXPECT_NE(trace_text().find(c.line), std::string::npos) << trace_text();
        EXPECT_TRUE(nimbo::runlog::captured_contains("DP_UGB2: gb2_ugem: iret = -31"));
    }
}

TEST_F(Grib2Hostile, SpatialDifferencingWrapsWithoutOverflow) {
    // Second-order differences of 32-bit fields near the top of the range
    // grow past 64 bits; the arithmetic wraps instead of overflowing.
    const int32_t n = 4000;
    // The fields go in reading order: the two first values and the minimum, then reference, width
    // and length of the single group, then its packed numbers. A field of another size would shift
    // those after it.
    BitWriter w;
    for (int k = 0; k < 3; ++k)
        w.put(0x7fffffffu, 32); // V1, V2, minimum
    w.put(0, 8);
    // The reference width is 0, so this alone makes the group 32 bits wide, the widest that is
    // accepted.
    w.put(32, 8);
    w.put(0, 8);
    for (int32_t k = 0; k < n; ++k)
        w.put(0xfffffffeu, 32);
    // These values must match the bits written above: one group, 8 bits each for reference, width
    // and length, order 2, and 4 octets for each extra descriptor. The last group's length is
    // given here as n, so the 0 written as its length is not what counts.
    std::vector<int32_t> drt = drt_head(0, 0, 0, 8);
    drt.insert(drt.end(), {1, 0, 0, 0, 1, 0, 8, 0, 1, n, 8, 2, 4});
    auto s = std::vector<Bytes>{ident_section(),
                                {},
                                grid_section(0, latlon_values(n, 1, 0x40), n),
                                product_section(),
                                drs_section(n, 3, drt),
                                bitmap_section(255),
                                data_section(w.bytes())};
    const auto u = unpack_record(frame(s), n, 1);
    // Only the status is checked, since wrapped sums have no meaningful values to compare.
    EXPECT_EQ(u.status, nimbo::kNoFailure) << trace_text();
}

TEST_F(Grib2Hostile, ArbitraryBytesNeverEscapeTheRecord) {
    // Every prefix of a valid record, and the record with each octet
    // replaced: no crash, no sanitizer report, a status of 0 or -31.
    const Bytes good = framed(three_points());
    // Rounding the length up to whole words ends the loop before a prefix whose padded size equals
    // that of the full record. With 100 octets, 96 is still tried and 97 is not.
    for (std::size_t len = 0; (len + 3) / 4 * 4 < good.size(); ++len) { // records are whole words
        const auto u = unpack_record(
            Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len)), 3, 1);
        EXPECT_EQ(u.status, nimbo::kG2Unpackable) << len << " of " << good.size() << "\n"
                                                  << trace_text();
    }
    // The four values are no bits, all but the top bit, the top bit alone and all bits, which push
    // lengths, counts and signed fields to their extremes.
    for (std::size_t i = 0; i < good.size(); ++i)
        for (unsigned char v : {0x00, 0x7f, 0x80, 0xff}) {
            Bytes b = good;
            b[i] = v;
            const auto u = unpack_record(b, 3, 1);
            // Both results are allowed, because an octet of the packed data can change without
            // harming the structure, and a replacement may equal the octet already there.
            EXPECT_TRUE(u.status == nimbo::kNoFailure || u.status == nimbo::kG2Unpackable) << i;
        }
}

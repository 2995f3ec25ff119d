// Our GRIB2 unpacking of GEMPAK records against ecCodes' decode of the same
// messages: real samples, spectral coefficients and thinned (reduced
// Gaussian) rows from ecCodes' own sample messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <eccodes.h>
#include <span>
#include <utility>
#include <vector>

#include "gempak/grib2/utilities.h"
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

// What ecCodes makes of a message. The defaults stand when it cannot be read: no values, which
// compare reports as a size mismatch, and 9999, ecCodes' own default for a missing point.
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
    // The missing value is taken from the message's handle, because compare recognises undefined
    // points by exact equality with it.
    codes_get_double(h, "missingValue", &d.missing);
    codes_get_long(h, "bitsPerValue", &d.bits);
    codes_handle_delete(h);
    return d;
}

// Makes a message from one of ecCodes' samples, changed by edit if one is given. The result is
// empty when the sample is not found, so callers check for that or fail on the sizes later.
Bytes edited_sample(const char* sample, const std::function<void(codes_handle*)>& edit = {}) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, sample);
    if (!h) return {};
    if (edit) edit(h);
    const void* buf = nullptr;
    size_t size = 0;
    codes_get_message(h, &buf, &size);
    // codes_get_message returns a pointer into the handle's own buffer, so the octets are copied
    // out before the handle is deleted.
    Bytes out(static_cast<const unsigned char*>(buf),
              static_cast<const unsigned char*>(buf) + size);
    codes_handle_delete(h);
    return out;
}

// Taken over the defined points of our grid. The extremes start beyond any field value, so the
// first defined point replaces both; with no defined point they keep those starting values and the
// mean is 0.
struct Stats {
    double min = 1e300, max = -1e300, mean = 0;
    int64_t missing = 0;
};

// Ours against ecCodes in storage order: within half a packing step,
// undefined points exactly our missing value.
// `exact`: equal to single-precision rounding rather than within half a
// packing step.
Stats compare(const Bytes& message, const char* what, bool exact = false) {
    SCOPED_TRACE(what);
    const float missing = 9.999e20f;
    const Bytes framed = reframe(message);
    const auto info = framed_info(framed);
    const Decoded ref = eccodes_decode(message);
    Stats s;
    const auto u = unpack_record(framed, info.ni, info.nj, 0x40, 0, missing);
    EXPECT_EQ(u.status, nimbo::kNoFailure) << trace_text();
    // The loop below indexes both arrays by the same i, so unequal sizes have to end here. A fatal
    // ASSERT cannot be used in a function that returns a value, hence ADD_FAILURE and a plain
    // return.
    if (u.status != nimbo::kNoFailure || ref.values.size() != u.grid.size()) {
        ADD_FAILURE() << "sizes " << ref.values.size() << " " << u.grid.size();
        return s;
    }
    int64_t bad = 0, defined = 0;
    double sum = 0;
    for (std::size_t i = 0; i < u.grid.size(); ++i) {
        if (ref.values[i] == ref.missing) {
            ++s.missing;
            // An undefined point must hold exactly the missing value handed to unpack_record; it
            // is left out of the extremes and the mean.
            bad += u.grid[i] != missing;
            continue;
        }
        // Half a packing step is the most that rounding to the nearest packed value can move a
        // number; the factor leaves room for rounding in the step itself.
        const double step = exact ? 0 : info.half_step * 1.000001;
        // The relative term covers our single precision: at 300 it allows 0.0003, about ten times
        // the spacing of floats there. Written as a negated <=, the test also counts a NaN as bad,
        // which a plain > would let through.
        bad += !(std::fabs(u.grid[i] - ref.values[i]) <= step + 1e-6 * std::fabs(ref.values[i]));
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
        // Only the first message has its figures pinned; the other three are held to ecCodes'
        // decode alone.
        if (k == 0) {
            EXPECT_EQ(d.missing, 406);
            EXPECT_NEAR(d.min, 294.3, 1e-3);
            EXPECT_NEAR(d.max, 307.0, 1e-3);
            EXPECT_NEAR(d.mean, 302.032, 1e-3);
        }
    }
}

TEST_F(Grib2Reference, RealJpeg2000MessagesMatchEcCodes) {
    // Polar stereographic fields with one constant message, bit-mapped wave
    // fields, and a 1500 x 751 global field.
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path dir = shared_data("grib2");
    const struct {
        fs::path file;
        std::size_t messages;
    } files[] = {{dir / "pygrib" / "safrica.grib2", 75},
                 {dir / "g2c" / "gdaswave.t00z.wcoast.0p16.f000.grib2", 19},
                 {dir / "grib-rs" / "CMC_glb_TMP_ISBL_1_latlon.24x.24_2021051800_P000.grib2", 1}};
    for (const auto& f : files) {
        const auto msgs = split_messages(read_file(f.file));
        ASSERT_EQ(msgs.size(), f.messages) << f.file;
        for (std::size_t k = 0; k < msgs.size(); ++k) {
            // With exact set, half a packing step is no longer allowed: both decoders should
            // recover the same integers from the image, so only floating-point rounding may
            // separate them.
            const Stats s = compare(
                msgs[k], (f.file.filename().string() + " message " + std::to_string(k + 1)).c_str(),
                true);
            // The files are told apart by their message counts, 75 here and 19 below. A file added
            // to the table with either count would be held to these figures too.
            if (f.messages == 75 && k == 0) {
                EXPECT_NEAR(s.min, 6.53, 1e-3);
                EXPECT_NEAR(s.max, 68.33, 1e-3);
                EXPECT_NEAR(s.mean, 34.4281, 1e-3);
            }
            if (f.messages == 19 && k == 0) {
                // That is 25350 undefined points, which shows that the bit map was applied and not
                // merely agreed on by size.
                EXPECT_EQ(s.missing, 36391 - 11041);
            }
        }
    }
}

namespace {

// A 37 x 23 field (one value left undefined when `bitmap`), set through
// ecCodes and packed by it.
Bytes packed_by_eccodes(const char* packing, long bits, bool bitmap) {
    return edited_sample("regular_ll_sfc_grib2", [&](codes_handle* h) {
        // The packing first, on the sample's own values; then the grid.
        std::size_t length = std::strlen(packing);
        codes_set_string(h, "packingType", packing, &length);
        codes_set_long(h, "Ni", 37);
        codes_set_long(h, "Nj", 23);
        // The bit map has to be switched on before the values are set; otherwise the 9999 below
        // would be packed as an ordinary number and stretch the field's range.
        codes_set_long(h, "bitmapPresent", bitmap);
        std::vector<double> v(37 * 23);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = 250 + 40 * std::sin(0.05 * static_cast<double>(i)) +
                   0.01 * static_cast<double>(i % 13);
        // Index 100 is row 2, column 26 of the 37-point rows, both counted from 0, so the hole
        // lies inside the field rather than at an edge.
        if (bitmap) v[100] = 9999;
        codes_set_long(h, "bitsPerValue", bits);
        // Setting the values is what packs them, so the packing type, the grid and the bits have
        // to be in place by now. The array's 851 values match Ni times Nj.
        codes_set_double_array(h, "values", v.data(), v.size());
    });
}

// Offset and length of section `number` of a message; the length is 0 when
// the message has none.
std::pair<std::size_t, std::size_t> find_section(const Bytes& message, int number) {
    // Section 0 takes 16 octets, and each section after it opens with a four-octet length and a
    // one-octet number. The bound keeps those five octets inside the message; it also ends the
    // search at the closing 7777, which is only four octets long.
    for (std::size_t at = 16; at + 5 <= message.size();) {
        // The length is big-endian and counts the section's own five leading octets, so adding it
        // to at lands on the next section.
        const std::size_t len = std::size_t{message[at]} << 24 |
                                std::size_t{message[at + 1]} << 16 |
                                std::size_t{message[at + 2]} << 8 | message[at + 3];
        if (message[at + 4] == number) return {at, len};
        // A length of 0 would leave at where it is and the loop would not end.
        if (len == 0) break;
        at += len;
    }
    return {0, 0};
}

// The message with its data section cut to `keep` octets (and the section
// and message lengths to match).
Bytes cut_data_section(Bytes message, std::size_t keep) {
    const auto [at, len] = find_section(message, 7);
    // The octets to remove, counted after the section's five leading ones. keep must not exceed
    // len - 5, or the unsigned subtraction wraps round. For a section of 1005 octets and keep 60,
    // cut is 940 and the section's new length 65.
    const std::size_t cut = len - 5 - keep;
    message.erase(message.begin() + static_cast<std::ptrdiff_t>(at + 5 + keep),
                  message.begin() + static_cast<std::ptrdiff_t>(at + len));
    const std::size_t section = len - cut, total = message.size();
    // Both lengths are rewritten, so the message stays well formed and only the image stream
    // inside it is short. The section's takes four octets at its start, highest first.
    for (int b = 0; b < 4; ++b)
        message[at + static_cast<std::size_t>(b)] =
            static_cast<unsigned char>(section >> (24 - 8 * b));
    // The message's total length is the eight octets from index 8 on, in section 0.
    for (int b = 0; b < 8; ++b)
        message[8 + static_cast<std::size_t>(b)] =
            static_cast<unsigned char>(total >> (56 - 8 * b));
    return message;
}

} // namespace

TEST_F(Grib2Reference, ImagePackingsByEcCodesMatchItsDecode) {
    // Bit depths that give each kind of image: 8 and 12 (16-bit grey), 24
    // (RGB) and 32 (RGBA) for PNG.
    const struct {
        const char* packing;
        long bits;
        bool bitmap;
        int32_t drt;
    } cases[] = {{"grid_jpeg", 12, false, 40}, {"grid_jpeg", 16, true, 40},
                 {"grid_jpeg", 24, false, 40}, {"grid_png", 8, false, 41},
                 {"grid_png", 12, true, 41},   {"grid_png", 24, false, 41},
                 {"grid_png", 32, false, 41}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.packing) + " " + std::to_string(c.bits) +
                                 (c.bitmap ? " bits with a bit map" : " bits");
        const Bytes msg = packed_by_eccodes(c.packing, c.bits, c.bitmap);
        ASSERT_FALSE(msg.empty()) << what;
        // This and the next check make sure that ecCodes really packed with the template and depth
        // the case names; if it had kept the sample's packing, the comparison would pass without
        // testing an image.
        ASSERT_EQ(framed_info(reframe(msg)).drt, c.drt) << what;
        ASSERT_EQ(eccodes_decode(msg).bits, c.bits) << what;
        const Stats s = compare(msg, what.c_str(), true);
        EXPECT_EQ(s.missing, c.bitmap ? 1 : 0) << what;
        // The field swings by 40 either side of 250, close to 80 in all, so a spread above 70
        // rules out a flat image that both decoders agree on.
        EXPECT_GT(s.max - s.min, 70) << what;
    }
}

TEST_F(Grib2Reference, CutImageStreamsAreRefused) {
    for (const char* packing : {"grid_jpeg", "grid_png"}) {
        const Bytes whole = packed_by_eccodes(packing, 16, false);
        // The cuts leave no stream at all, less than the eight-octet PNG signature, a stream past
        // the PNG header, and one with more of the image. cut_data_section takes its message by
        // value, so whole serves for each cut.
        for (const std::size_t keep :
             {std::size_t{0}, std::size_t{6}, std::size_t{60}, std::size_t{300}}) {
            SCOPED_TRACE(std::string(packing) + " cut to " + std::to_string(keep));
            // The captured log is emptied for each cut; a line left by the previous one would
            // otherwise satisfy the check below.
            nimbo::runlog::clear_captured();
            const auto u = unpack_record(reframe(cut_data_section(whole, keep)), 37, 23);
            EXPECT_EQ(u.status, nimbo::kG2Unpackable);
            EXPECT_EQ(u.npoints, 0);
            EXPECT_TRUE(nimbo::runlog::captured_contains(
                std::string(packing) == "grid_jpeg" ? "GRIB2 JPEG 2000 CODE STREAM NOT DECODED"
                                                    : "GRIB2 PNG IMAGE NOT DECODED"));
        }
    }
}

// The utility set's JPCUNPACK, handed the data template and the code
// stream of a message, gives ecCodes' values; a stream cut short gives 0.
TEST_F(Grib2Reference, UtilityJpegUnpackDecodesTheCodeStream) {
    const Bytes msg = packed_by_eccodes("grid_jpeg", 16, false);
    const auto [s5, len5] = find_section(msg, 5);
    const auto [s7, len7] = find_section(msg, 7);
    // The highest octet read from section 5 is at offset 22, so the section has to be longer than
    // that.
    ASSERT_GT(len5, 22u);
    ASSERT_GT(len7, 5u);
    const auto octet = [&msg](std::size_t at) { return int32_t{msg[at]}; };
    const auto word = [&](std::size_t at) {
        // The shifts are done unsigned, since an octet of 128 or more moved up by 24 bits does not
        // fit a signed 32-bit integer.
        return static_cast<int32_t>(uint32_t(octet(at)) << 24 | uint32_t(octet(at + 1)) << 16 |
                                    uint32_t(octet(at + 2)) << 8 | uint32_t(octet(at + 3)));
    };
    // GRIB2 keeps signed numbers as a sign bit and a magnitude, not in two's complement: the
    // octets 0x80 0x03 mean -3.
    const auto signed16 = [&](std::size_t at) {
        const int32_t v = (octet(at) & 0x7f) << 8 | octet(at + 1);
        return octet(at) & 0x80 ? -v : v;
    };
    const int32_t ndpts = word(s5 + 5);
    // The seven entries of the data template in order: the reference value as the raw bits of its
    // IEEE float, the binary and decimal scale factors, the bits per value and three single
    // octets.
    const std::vector<int32_t> drt{word(s5 + 11),  signed16(s5 + 15), signed16(s5 + 17),
                                   octet(s5 + 19), octet(s5 + 20),    octet(s5 + 21),
                                   octet(s5 + 22)};
    const std::span<const unsigned char> stream(msg.data() + s7 + 5, len7 - 5);
    const Decoded ref = eccodes_decode(msg);
    ASSERT_EQ(ref.values.size(), static_cast<std::size_t>(ndpts));
    // Filled with -1, a number the field does not contain, so that a point JPCUNPACK leaves
    // unwritten fails the comparison.
    std::vector<float> v(static_cast<std::size_t>(ndpts), -1);
    JPCUNPACK(stream, static_cast<int32_t>(stream.size()), drt, ndpts, v);
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_NEAR(v[i], ref.values[i], 1e-5 * std::fabs(ref.values[i])) << i;
    // Only the length argument is shortened; the span still covers the whole stream. v holds the
    // values of the first call, so the zeros counted next must have been written by this one.
    JPCUNPACK(stream, 60, drt, ndpts, v);
    EXPECT_EQ(std::count(v.begin(), v.end(), 0.0f), ndpts);
}

// Product templates outside the table, written by ecCodes with their lists
// filled: the base read by its widths and the extension EXTPDSTEMPLATE adds
// cover section 4 exactly.
TEST_F(Grib2Reference, UnlistedProductTemplatesExtendToEcCodesLength) {
    // Widths in octets of the template's leading entries, 13 octets in all. A negative width marks
    // a signed entry, and its size is the absolute value.
    const std::vector<int32_t> process{1, 1, 1, 1, 1, 2, 1, 1, 4};
    const auto with = [&process](std::vector<int32_t> tail) {
        std::vector<int32_t> w = process;
        w.insert(w.end(), tail.begin(), tail.end());
        return w;
    };
    // The tail adds 22 octets, so these widths take 35. With the section's first nine octets that
    // makes 44, the whole section for template 60, which has no list to extend.
    const std::vector<int32_t> through_ensemble =
        with({1, -1, -4, 1, -1, -4, 1, 1, 1, 2, 1, 1, 1, 1, 1});
    const struct {
        long number;
        const char* key; // the list's count
        long count;
        std::vector<int32_t> base;
    } cases[] = {
        {33, "NB", 2, with({1})},
        {34, "NB", 2, with({1})},
        {35, "NB", 3, {1, 1, 1, 1, 1, 1}},
        {53, "numberOfPartitions", 2, {1, 1, 1, 1}},
        {54, "numberOfPartitions", 3, {1, 1, 1, 1}},
        {57, "numberOfDistributionFunctionParameters", 2, {1, 1, 2, 2, 2, 2, 1}},
        {60, "perturbationNumber", 1, through_ensemble},
        {61, "numberOfTimeRange", 3,
         [&] {
             // The entries added are an end time, the number of time ranges, a count of missing
             // values and the first range (1, 1, 1, 4, 1, 4). Any further range is left for
             // EXTPDSTEMPLATE to add.
             std::vector<int32_t> w = through_ensemble;
             for (const int32_t x : {2, 1, 1, 1, 1, 1, 1, 4, 1, 1, 1, 4, 1, 4})
                 w.push_back(x);
             return w;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const Bytes msg = edited_sample("regular_ll_sfc_grib2", [&c](codes_handle* h) {
            // The template number comes first, because ecCodes offers the list's count key only
            // once the section has the template that contains it.
            codes_set_long(h, "productDefinitionTemplateNumber", c.number);
            codes_set_long(h, c.key, c.count);
        });
        const auto [at, len] = find_section(msg, 4);
        ASSERT_GT(len, 9u);
        std::vector<int32_t> values;
        // The template's entries begin after nine octets: the section's length (4) and number (1),
        // the count of coordinate values (2) and the template number (2).
        std::size_t octet = at + 9;
        for (const int32_t w : c.base) {
            int32_t v = 0;
            for (int32_t b = 0; b < std::abs(w); ++b)
                v = v << 8 | msg[octet++];
            values.push_back(v); // the counts are unsigned
        }
        // EXTPDSTEMPLATE finds the list's count in values and lengthens widths. count goes in as
        // the base's size and must come back as the extended size.
        std::vector<int32_t> widths = c.base;
        auto count = static_cast<int32_t>(widths.size());
        EXTPDSTEMPLATE(static_cast<int32_t>(c.number), values, count, widths);
        EXPECT_EQ(count, static_cast<int32_t>(widths.size()));
        int32_t octets = 9;
        for (const int32_t w : widths)
            octets += std::abs(w);
        // Equality catches both an extension that stops short and one that runs over, either of
        // which would misplace the sections that follow.
        EXPECT_EQ(octets, static_cast<int32_t>(len));
    }
}

TEST_F(Grib2Reference, SphericalHarmonicsMatchEcCodes) {
    // The spectral sample of ecCodes: T63 coefficients, 5.51 with a 20-wave
    // unpacked subset and Laplacian scaling.
    for (const char* sample : {"sh_ml_grib2", "sh_sfc_grib2"}) {
        const Bytes msg = edited_sample(sample);
        ASSERT_FALSE(msg.empty());
        const Decoded ref = eccodes_decode(msg);
        const Bytes framed = reframe(msg);
        const auto info = framed_info(framed);
        // Makes sure that the sample is in complex spectral packing; with another template the
        // comparison would not reach the code meant here.
        ASSERT_EQ(info.drt, 51);
        const auto n = static_cast<int32_t>(ref.values.size());
        // Coefficients have no rows and columns, so they are asked for as a single row of n. For
        // T63 that is 64 * 65 / 2 = 2080 complex pairs, or 4160 numbers.
        const auto u = unpack_record(framed, n, 1, 0x40);
        ASSERT_EQ(u.status, nimbo::kNoFailure) << trace_text();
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
    const Bytes msg = edited_sample("reduced_gg_pl_32_grib2", [&](codes_handle* h) {
        size_t rows = 0;
        codes_get_size(h, "pl", &rows);
        // pl, the number of points in each row, is captured by reference, so the lengths read here
        // serve the expansion after the message is made.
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
    // The expanded grid is as wide as the longest row and has one row for each entry of pl.
    const auto kx = static_cast<int32_t>(*std::max_element(pl.begin(), pl.end()));
    const auto ky = static_cast<int32_t>(pl.size());
    const auto u = unpack_record(reframe(msg), kx, ky, 0x40);
    ASSERT_EQ(u.status, nimbo::kNoFailure) << trace_text();
    EXPECT_EQ(u.npoints, kx * ky);
    // The thinned rows lie one after another in ref.values; start is the sum of the lengths of the
    // rows already done.
    std::size_t start = 0;
    int64_t bad = 0;
    for (int32_t r = 0; r < ky; ++r) {
        const auto n = static_cast<std::size_t>(pl[static_cast<std::size_t>(r)]);
        const double* row = ref.values.data() + start;
        for (int32_t k = 0; k < kx; ++k) {
            // Linear interpolation at x = k (n-1) / (KX-1) along the thinned row.
            const double x = static_cast<double>(k) * static_cast<double>(n - 1) / (kx - 1);
            // At the last column x is n - 1, and row[m + 1] would lie past the row. Held to n - 2,
            // m gives a weight of 1 there and so the last point itself. For n = 20 and kx = 128, k
            // = 64 gives x = 9.57 and m = 9; k = 127 gives x = 19 and m = 18. A row needs at least
            // two points.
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

// The bit-field family, the utility set's IEEE conversion and template
// modules, and the index builder.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/io/bits.h"
#include "core/io/gbytes.h"
#include "gempak/grib2/gb2fld.h"
#include "gempak/grib2/primitives.h"
#include "gempak/grib2/utilities.h"
#include "grib2make/grib2make.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo::grib2make;

namespace {

// Exercises the lower layers without a GEMPAK record: bit-field readers and writers, IEEE
// conversion, the template tables, the spectral decoder and the index builder. Related routines
// are run on the same input and compared, so a change to one form must be matched in the other.
// Counts, flags and statuses that a call is to set often start from another value, which shows
// whether they were written. Refusals are checked by their status or by their line in the run log.
class Grib2Utilities : public nimbo::testing::NimboTest {};

} // namespace

// Offsets and widths are in bits, counted from the high bit of the first octet. In 0x123456,
// skipping 4 bits and taking 12 gives 0x234.
TEST_F(Grib2Utilities, BitFieldsReadAndWriteMostSignificantFirst) {
    const unsigned char in[] = {0x12, 0x34, 0x56};
    int32_t v = 0;
    GBYTE(std::as_bytes(std::span(in)), v, 4, 12);
    EXPECT_EQ(v, 0x234);
    // Bits 5 to 17 are 010, 00110100 and 01, which together make 0x8D1.
    GBYTEC(in, v, 5, 13); // spans three octets
    EXPECT_EQ(v, 0x8D1);
    unsigned char out[3] = {0, 0, 0x77};
    // Fills the low half of the first octet and all of the second. The 0x77 behind them must stay
    // as it was.
    SBYTEC(out, 0x234, 4, 12);
    EXPECT_EQ(out[0], 0x02);
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(out[2], 0x77);

    std::byte chars[2] = {};
    CSBYTE(chars, 'A', 0, 8);
    EXPECT_EQ(std::to_integer<int>(chars[0]), 65);
    unsigned char two[2] = {};
    // A field wider than a character is filled with blanks on the left: 32 x 256 + 65 = 8257.
    CSBYTEC(two, 'A', 0, 16);
    EXPECT_EQ(two[0] << 8 | two[1], 8257);
    char c = 0;
    CGBYTEC(two, c, 8, 8);
    EXPECT_EQ(c, 'A');

    // M fields with a gap, written and read back; counts bounded by arrays.
    const int32_t fields[] = {5, 0, 31, 17};
    unsigned char buf[4] = {};
    // Fields of 5 bits with a gap of 2 start at bits 3, 10, 17 and 24, and the last ends within
    // the 32 bits.
    SBYTESC(buf, fields, 3, 5, 2, 4);
    int32_t back[4] = {};
    // Asks for 99 fields with room for 4, so the array's size must end the loop.
    GBYTESC(buf, back, 3, 5, 2, 99);
    EXPECT_EQ(std::vector<int32_t>(back, back + 4), std::vector<int32_t>(fields, fields + 4));
}

// The byte views of an array and the character arrays read and write the
// same fields; the character forms keep a field's low octet.
TEST_F(Grib2Utilities, ByteViewsAndCharacterArraysAgree) {
    const unsigned char in[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    const auto bytes = std::as_bytes(std::span(in));
    int32_t many[3] = {}, many_c[3] = {};
    // The fields start at bits 3, 12 and 21: 7 bits each and a gap of 2.
    GBYTES(bytes, many, 3, 7, 2, 3);
    GBYTESC(in, many_c, 3, 7, 2, 3);
    EXPECT_EQ(std::vector<int32_t>(many, many + 3), std::vector<int32_t>(many_c, many_c + 3));
    char one = 0, one_c = 0;
    CGBYTE(bytes, one, 4, 12); // the field 0x234: its low octet
    CGBYTEC(in, one_c, 4, 12);
    EXPECT_EQ(one, '\x34');
    EXPECT_EQ(one, one_c);
    char chars[2] = {}, chars_c[2] = {};
    // A gap of 8 bits skips the octet 0x34, leaving 0x12 and 0x56.
    CGBYTES(bytes, chars, 0, 8, 8, 2);
    CGBYTESC(in, chars_c, 0, 8, 8, 2);
    EXPECT_EQ(chars[0], '\x12');
    EXPECT_EQ(chars[1], '\x56');
    EXPECT_EQ(std::string(chars, 2), std::string(chars_c, 2));

    const int32_t fields[] = {5, 0, 31, 17};
    std::byte out[4] = {};
    unsigned char out_c[4] = {};
    SBYTES(out, fields, 3, 5, 2, 4);
    SBYTESC(out_c, fields, 3, 5, 2, 4);
    // Both buffers began as zeros, so comparing whole octets covers the gap bits as well as the
    // fields.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::to_integer<int>(out[k]), out_c[k]) << k;
    std::byte single[3] = {std::byte{0}, std::byte{0}, std::byte{0x77}};
    SBYTE(single, 0x234, 4, 12);
    EXPECT_EQ(std::to_integer<int>(single[0]), 0x02);
    EXPECT_EQ(std::to_integer<int>(single[1]), 0x34);
    EXPECT_EQ(std::to_integer<int>(single[2]), 0x77);

    // Characters as 32-bit words: three blanks, then the character.
    const char text[] = {'A', 'B'};
    std::byte words[8] = {};
    unsigned char words_c[8] = {};
    CSBYTES(words, text, 0, 32, 0, 2);
    CSBYTESC(words_c, text, 0, 32, 0, 2);
    const int expected[] = {' ', ' ', ' ', 'A', ' ', ' ', ' ', 'B'};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(std::to_integer<int>(words[k]), expected[k]) << k;
        EXPECT_EQ(words_c[k], expected[k]) << k;
    }
}

// Holds the bulk reader to the result of read_bits for each field, over widths up to a full word
// and over aligned and unaligned starts.
TEST_F(Grib2Utilities, BulkReaderMatchesTheOneFieldReader) {
    // The 64 octets hold 512 bits, while 80 fields of 7 bits already need 560. From that width up
    // the two readers must therefore agree on fields past the end too.
    std::vector<unsigned char> buf(64);
    for (std::size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<unsigned char>(i * 37 + 11);
    for (int32_t width : {1, 7, 8, 13, 16, 25, 32})
        for (int32_t offset : {0, 3, 8, 21})
            for (int32_t skip : {0, 5}) {
                std::vector<uint32_t> many(80);
                nimbo::read_bits_many(buf, offset, width, skip, many);
                for (std::size_t i = 0; i < many.size(); ++i)
                    ASSERT_EQ(many[i],
                              nimbo::read_bits(
                                  buf, offset + static_cast<int64_t>(i) * (width + skip), width))
                        << width << " " << offset << " " << skip << " " << i;
            }
}

TEST_F(Grib2Utilities, IeeeWordsAndTemplateModules) {
    // 1.0, -2.0, the smallest denormal 2^-149, and the two infinities.
    const int32_t words[] = {0x3F800000, static_cast<int32_t>(0xC0000000u), 0x00000001, 0x7F800000,
                             static_cast<int32_t>(0xFF800000u)};
    float g2[5], util[5];
    g2_rdieee(words, g2, 5);
    RDIEEE(words, util, 5);
    EXPECT_EQ(g2[0], 1.0f);
    EXPECT_EQ(g2[1], -2.0f);
    EXPECT_EQ(g2[2], std::ldexp(1.0f, -149));
    // The two converters differ on infinity: g2_rdieee gives 1.0E37 in size, RDIEEE the largest
    // float. Merging them would change results.
    EXPECT_EQ(g2[3], 1.0E37f);
    EXPECT_EQ(g2[4], -1.0E37f);
    EXPECT_EQ(util[3], 3.4028235E38f);
    EXPECT_EQ(util[4], -3.4028235E38f);
    EXPECT_DOUBLE_EQ(g2_intpow(10.0, -2), 0.01);

    // Positions in the template modules count from 1, so template 4.0, the first, has index 1.
    EXPECT_EQ(GETPDSINDEX(0), 1);
    EXPECT_EQ(GETGRIDINDEX(31), 23);
    EXPECT_EQ(GETGDTLEN(1200), 16);
    int32_t count = -1;
    nimbo::Grib2Status status = nimbo::Grib2Status::from_number(-1);
    std::vector<int32_t> widths;
    bool ext = false;
    GETPDSTEMPLATE(8, count, widths, ext, status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(count, 29);
    EXPECT_TRUE(ext);
    std::vector<int32_t> values(29, 0);
    // Entry 22 is the number of time ranges. The first is part of the base 29 entries, so 2 ranges
    // give 29 + 6 = 35.
    values[21] = 2;
    EXTPDSTEMPLATE(8, values, count, widths);
    EXPECT_EQ(count, 35);
    EXPECT_EQ(widths.size(), 35u);
    nimbo::runlog::clear_captured();
    // An undefined template must also reset the count, which is still 35 from the call before.
    GETPDSTEMPLATE(53, count, widths, ext, status);
    EXPECT_EQ(status, nimbo::kG2NotInModule);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(nimbo::runlog::captured_contains("getpdstemplate: PDS Template 53 not defined."));
}

// The grid template module, the lengths of both modules, the release of a
// field record and the spectral decoder of the utility set.
TEST_F(Grib2Utilities, GridTemplatesFieldRecordAndSpectralValues) {
    int32_t count = -1;
    nimbo::Grib2Status status = nimbo::Grib2Status::from_number(-1);
    std::vector<int32_t> widths;
    // Starts as true because template 3.0 must turn it off.
    bool ext = true;
    GETGRIDTEMPLATE(0, count, widths, ext, status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(count, GETGDTLEN(0));
    EXPECT_EQ(widths.size(), static_cast<std::size_t>(count));
    EXPECT_FALSE(ext);
    // 3.120 repeats a pair of widths for each of its radials (entry 2).
    GETGRIDTEMPLATE(120, count, widths, ext, status);
    ASSERT_EQ(status, nimbo::kNoFailure);
    EXPECT_TRUE(ext);
    const int32_t base = count;
    std::vector<int32_t> values(static_cast<std::size_t>(count), 0);
    values[1] = 3;
    EXTGRIDTEMPLATE(120, values, count, widths);
    // Three radials with two widths each add 6 entries, and the last pair must again be 2 and -2.
    // A negative width marks a signed entry.
    EXPECT_EQ(count, base + 6);
    EXPECT_EQ(std::vector<int32_t>(widths.end() - 2, widths.end()), (std::vector<int32_t>{2, -2}));
    nimbo::runlog::clear_captured();
    GETGRIDTEMPLATE(7777, count, widths, ext, status);
    EXPECT_EQ(status, nimbo::kG2NotInModule);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(
        nimbo::runlog::captured_contains("getgridtemplate: Grid Template 7777 not defined."));

    GETPDSTEMPLATE(0, count, widths, ext, status);
    EXPECT_EQ(GETPDTLEN(0), count);
    // The length functions answer 0 for an undefined template, where the template routines return
    // a status.
    EXPECT_EQ(GETPDTLEN(53), 0);
    EXPECT_EQ(GETGDTLEN(7777), 0);

    GB2FLD field;
    field.ident.assign(13, 1);
    field.values.assign(4, 2.0f);
    field.bitmap.assign(4, 1);
    GF_FREE(field);
    EXPECT_TRUE(field.ident.empty() && field.values.empty() && field.bitmap.empty());

    // Truncation 0: one coefficient pair, both from the 32-bit subset.
    const int32_t drt[] = {0, 0, 0, 8, 0, 0, 0, 0, 2, 1};
    // The two words are the IEEE patterns of 1.0 and -2.0.
    const unsigned char packed[] = {0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00};
    float coefficients[2] = {9, 9};
    SPECUNPACK(packed, 8, drt, 2, 0, 0, 0, coefficients);
    EXPECT_EQ(coefficients[0], 1.0f);
    EXPECT_EQ(coefficients[1], -2.0f);
    // A 64-bit subset is refused: zeros and its line.
    int32_t wide[10];
    std::copy(std::begin(drt), std::end(drt), wide);
    // The last entry is the precision of the subset; 2 stands for 64-bit floats.
    wide[9] = 2;
    nimbo::runlog::clear_captured();
    SPECUNPACK(packed, 8, wide, 2, 0, 0, 0, coefficients);
    // The array still held 1 and -2 from the first call, so the zeros show that a refusal clears
    // the output.
    EXPECT_EQ(coefficients[0], 0.0f);
    EXPECT_EQ(coefficients[1], 0.0f);
    EXPECT_TRUE(
        nimbo::runlog::captured_contains("specunpack: Cannot handle 64 or 128-bit floats."));
}

// Each field gets an index record of its own, although both share sections 1 and 3. The expected
// offsets are built from the section sizes, so they follow if a helper's section changes length.
TEST_F(Grib2Utilities, IndexOfATwoFieldMessage) {
    // Section 0, 1, 3, then two fields (4, 5, 6, 7 each), then "7777".
    const uint32_t ints[] = {1, 2, 3, 4};
    std::vector<Bytes> parts{ident_section(), grid_section(0, latlon_values(2, 2, 0), 4)};
    for (int k = 0; k < 2; ++k) {
        parts.push_back(product_section());
        parts.push_back(drs_section(4, 0, drt_head(float(k), 0, 0, 8)));
        parts.push_back(bitmap_section(255));
        parts.push_back(data_section(pack_bits(ints, 8)));
    }
    Bytes body;
    for (const Bytes& p : parts)
        body.insert(body.end(), p.begin(), p.end());
    // Section 0 has 16 octets: the letters, two reserved octets, discipline, edition, and a 64-bit
    // length whose high word is 0.
    BitWriter head;
    for (char ch : std::string("GRIB"))
        head.put(static_cast<unsigned char>(ch), 8);
    head.put(0, 16);
    head.put(0, 8); // discipline
    head.put(2, 8);
    head.put(0, 32);
    // The total counts section 0 itself and the four octets of the closing 7777.
    head.put(static_cast<uint32_t>(16 + body.size() + 4), 32);
    Bytes msg = head.bytes();
    msg.insert(msg.end(), body.begin(), body.end());
    for (char ch : std::string("7777"))
        msg.push_back(static_cast<unsigned char>(ch));
    Bytes buffer(10, 0); // 10 octets before the message
    buffer.insert(buffer.end(), msg.begin(), msg.end());

    int32_t lgrib = static_cast<int32_t>(msg.size()), numfld = 0, mlen = 0;
    nimbo::Grib2Status status = nimbo::Grib2Status::from_number(-1);
    bool more = false;
    std::vector<char> cbuf;
    IXGB2(buffer, 10, lgrib, cbuf, numfld, mlen, more, status);
    EXPECT_EQ(status, nimbo::kIxBadSection); // stopped at the end section
    EXPECT_EQ(numfld, 2);
    EXPECT_TRUE(more);
    const auto u = std::span(reinterpret_cast<const unsigned char*>(cbuf.data()), cbuf.size());
    // Octets are numbered from 1 here, so word(5, 4) reads the four octets at indexes 4 to 7.
    const auto word = [&](int64_t octet, int n) {
        return nimbo::read_bits(u, 8 * (octet - 1), 8 * n);
    };
    const uint32_t rec1 = word(1, 4);
    // The records are equally long because the sections of the two fields have the same sizes.
    EXPECT_EQ(static_cast<int32_t>(rec1 * 2), mlen);
    // The 10 octets skipped before the message. The section offsets that follow count from the
    // start of the message, not of the buffer.
    EXPECT_EQ(word(5, 4), 10u);
    EXPECT_EQ(word(13, 4), 16u + parts[0].size());                   // section 3
    EXPECT_EQ(word(17, 4), 16u + parts[0].size() + parts[1].size()); // section 4
    EXPECT_EQ(word(37, 4), msg.size());
    EXPECT_EQ(word(41, 1), 2u);
    EXPECT_EQ(word(43, 2), 1u);
    // The second record begins at octet rec1 + 1, so its octet 43 is rec1 + 43.
    EXPECT_EQ(word(rec1 + 43, 2), 2u); // the second record's field number
    // A record is 44 fixed octets, then sections 1, 3, 4 and 5 in full, then the first 6 octets of
    // section 6. The data section is not copied.
    EXPECT_EQ(rec1, 44 + parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size() + 6);

    lgrib = static_cast<int32_t>(msg.size());
    Bytes edition1 = buffer;
    // The edition is the eighth octet of the message, index 7 after the 10 leading octets.
    edition1[10 + 7] = 1;
    IXGB2(edition1, 10, lgrib, cbuf, numfld, mlen, more, status);
    EXPECT_EQ(status, nimbo::kIxNotEdition2);
}

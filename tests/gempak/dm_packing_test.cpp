// Packed grid records: the unpackers on hand-made bit strings, then whole
// records of every packing written in every byte order and real format.
#include <gtest/gtest.h>

#include <cmath>

#include "dm_support.h"
#include "gempak/dm/dp.h"
#include "gempak/grib2/unpack.h"
#include "grib2make/grib2make.h"
#include "support/fixtures.h"

using namespace nimbo::gempakwriter;
using nimbo::testing::one_grid;
using nimbo::testing::read_grid;
using nimbo::testing::write_and_open_dm;

namespace {

// Checks unpacking at three levels. The GRIB, NMC and difference unpackers run on hand-made bit
// strings, the type 4 packing goes through its cycle of DP_SETP, DP_UNPK and DP_ENDP, and whole
// files are written and read back through DM_RDTR. Outputs are filled beforehand with a marker
// value in the direct tests, which shows what an unpacker left alone. The slot that DP_SETP gives
// out ties the type 4 calls together and is of no use for unpacking after DP_ENDP.
class DmPacking : public nimbo::testing::NimboTest {};

// Carries the 32 bits of a word over unchanged; a word with its top bit set becomes a negative
// number, which the unpackers must take as plain bits.
std::vector<int32_t> int_words(const Words& w) {
    std::vector<int32_t> out;
    for (const Word& x : w)
        out.push_back(static_cast<int32_t>(x.bits));
    return out;
}

// What the unpackers store for a missing point.
constexpr float M = -9999.0f;
constexpr float U = 12345.0f; // left as it was

} // namespace

// GRIB and NMC give ref + scale * value: 250 + 0.1 * 100 is 260. With the missing flag, a GRIB
// value of all ones (4095 in 12 bits) becomes M; without it, 250 + 409.5 is 659.5. NMC values are
// signed halves, so 0xffff is -1 and gives 5 - 2 = 3. A difference row adds along the row, and a
// new row starts from the first present value of the row before: 10, 11, 13, then 10 + 3 = 13.
TEST_F(DmPacking, GribNmcAndDifferenceUnpackers) {
    enum Kind { Grib, Nmc, Dif };
    struct Case {
        const char* what;
        Kind kind;
        std::vector<uint32_t> values; // bit-string values (NMC: the words)
        int32_t nbits, npts;
        float ref, scale;
        bool misflg;
        // The first present point takes the first value itself and its own difference is ignored,
        // as the 7 in the rows below. Only whole rows are unpacked: 7 points at 3 per row give two
        // rows, and the seventh place keeps U.
        int32_t ppr; // difference packing: points per row; first value in ref
        nimbo::GempakStatus status;
        // May be empty for a refused call; only as many places as are listed here are compared.
        std::vector<float> expected;
    } cases[] = {
        {"GRIB missing",
         Grib,
         {4095, 100},
         12,
         2,
         250.0f,
         0.1f,
         true,
         0,
         nimbo::kNoFailure,
         {M, 260.0f}},
        {"GRIB all ones without missing flag",
         Grib,
         {4095, 100},
         12,
         2,
         250.0f,
         0.1f,
         false,
         0,
         nimbo::kNoFailure,
         {659.5f, 260.0f}},
        {"GRIB 31 bits across words",
         Grib,
         {0x7fffffffu, 1, 0x12345678u},
         31,
         3,
         0.0f,
         1.0f,
         false,
         0,
         nimbo::kNoFailure,
         {2147483647.0f, 1.0f, 305419896.0f}},
        {"GRIB 1 bit", Grib, {1, 0}, 1, 2, 0.0f, 1.0f, false, 0, nimbo::kDpBadBits, {}},
        {"GRIB 32 bits", Grib, {1, 0}, 32, 2, 0.0f, 1.0f, false, 0, nimbo::kDpBadBits, {}},
        {"GRIB scale 0", Grib, {1, 0}, 8, 2, 0.0f, 0.0f, false, 0, nimbo::kDpBadScale, {}},
        {"GRIB reference NaN", Grib, {1, 0}, 8, 2, NAN, 1.0f, false, 0, nimbo::kDpBadScale, {}},
        {"GRIB scale infinite",
         Grib,
         {1, 0},
         8,
         2,
         0.0f,
         INFINITY,
         false,
         0,
         nimbo::kDpBadScale,
         {}},
        {"GRIB bit string too short",
         Grib,
         {1, 2},
         16,
         3,
         0.0f,
         1.0f,
         false,
         0,
         nimbo::kDpTooFewWords,
         {}},
        {"GRIB points above the room",
         Grib,
         {1, 2},
         16,
         9,
         0.0f,
         1.0f,
         false,
         0,
         nimbo::kDpNoRoom,
         {}},
        {"NMC 12 bits", Nmc, {0x0001ffffu}, 12, 2, 5.0f, 2.0f, false, 0, nimbo::kDpBadBits, {}},
        {"NMC halves, low first",
         Nmc,
         {0x0001ffffu},
         16,
         2,
         5.0f,
         2.0f,
         true,
         0,
         nimbo::kNoFailure,
         {3.0f, 7.0f}},
        {"NMC odd count",
         Nmc,
         {0x7fff8000u},
         16,
         1,
         0.0f,
         1.0f,
         false,
         0,
         nimbo::kNoFailure,
         {-32768.0f}},
        {"DIF 2 rows of 3",
         Dif,
         {7, 1, 2, 3, 1, 1},
         12,
         6,
         10.0f,
         1.0f,
         false,
         3,
         nimbo::kNoFailure,
         {10, 11, 13, 13, 14, 15}},
        {"DIF 7 points of 3 per row",
         Dif,
         {7, 1, 2, 3, 1, 1, 5},
         12,
         7,
         10.0f,
         1.0f,
         false,
         3,
         nimbo::kNoFailure,
         {10, 11, 13, 13, 14, 15, U}},
        {"DIF missing points",
         Dif,
         {7, 4095, 2, 4095, 3, 1},
         12,
         6,
         10.0f,
         1.0f,
         true,
         3,
         nimbo::kNoFailure,
         {10, M, 12, M, 13, 14}},
        {"DIF first row missing",
         Dif,
         {4095, 4095, 9, 4},
         12,
         4,
         10.0f,
         1.0f,
         true,
         2,
         nimbo::kNoFailure,
         {M, M, 10, 14}},
        {"DIF no points per row",
         Dif,
         {7, 1},
         12,
         2,
         10.0f,
         1.0f,
         false,
         0,
         nimbo::kDpTooFewWords,
         {}},
        {"DIF 40 bits", Dif, {7, 1}, 40, 2, 10.0f, 1.0f, false, 1, nimbo::kDpBadBits, {}},
        {"DIF first value NaN", Dif, {7, 1}, 12, 2, NAN, 1.0f, false, 2, nimbo::kDpBadScale, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // NMC rows list finished words, the others are packed here. The string is built with at
        // most 31 bits, so the rows of 32 and 40 bits still get one, while the unpacker is handed
        // the real bit count and must refuse it.
        const std::vector<int32_t> words =
            c.kind == Nmc ? std::vector<int32_t>(c.values.begin(), c.values.end())
                          : int_words(bit_string(c.values, std::min(c.nbits, 31)));
        // Eight places are the room. The row of 9 points has too few words as well, yet expects
        // kDpNoRoom, so the room is checked before the length of the string.
        std::vector<float> grid(8, U);
        // A number that no row expects, so an unpacker that forgets to set its status fails the
        // test.
        nimbo::GempakStatus iret = nimbo::GempakStatus::from_number(999);
        if (c.kind == Grib)
            DP_UGRB(words, c.npts, c.nbits, c.ref, c.scale, c.misflg, grid, iret);
        else if (c.kind == Nmc)
            DP_UNMC(words, c.npts, c.nbits, c.ref, c.scale, c.misflg, grid, iret);
        else
            DP_UDIF(words, c.npts, c.nbits, c.ref, 0.0f, c.scale, c.misflg, c.ppr, grid, iret);
        EXPECT_EQ(iret, c.status);
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(grid[k], c.expected[k]) << k;
        if (c.status != nimbo::kNoFailure) {
            // A refused call must not have begun writing, so the first place still has the marker.
            EXPECT_EQ(grid[0], U);
        }
    }
}

// A parameter comes out as (value + offset) times 10 to the power of scale, and all ones in its
// own width means missing.
TEST_F(DmPacking, PackedRealsOfATypeFourPart) {
    const int32_t scale[] = {0, -1, 2}, offset[] = {0, -100, 5}, nbits[] = {10, 12, 15};
    int32_t slot = 0, wpr = 0;
    nimbo::GempakStatus iret;
    DP_SETP(3, scale, offset, nbits, slot, wpr, iret);
    ASSERT_EQ(iret, nimbo::kNoFailure);
    EXPECT_EQ(slot, 1);
    // 10 + 12 + 15 is 37 bits, which rounds up to two words per record.
    EXPECT_EQ(wpr, 2);
    // The second parameter straddles nothing; the third starts at bit 23 of
    // word 1 and runs into word 2.
    const std::vector<Param> params{{"A", 0, 0, 10}, {"B", -1, -100, 12}, {"C", 2, 5, 15}};
    // First record: 1023 is all ones in 10 bits, (150 - 100) / 10 is 5, and (20000 + 5) * 100 is
    // 2000500. In the second, 7 stays 7, and 4095 and 32767 are all ones in 12 and 15 bits.
    const std::vector<std::vector<uint32_t>> recs{{1023, 150, 20000}, {7, 4095, 32767}};
    const auto words = int_words(pack_records(params, recs));
    std::vector<float> out(3, U);
    // One call unpacks one record, so the caller hands over wpr words at a time; the second record
    // starts at word 2, counted from 0.
    DP_UNPK(slot, std::span(words).first(2), out, iret);
    ASSERT_EQ(iret, nimbo::kNoFailure);
    EXPECT_EQ(out[0], M); // all ones
    EXPECT_FLOAT_EQ(out[1], 5.0f);
    EXPECT_FLOAT_EQ(out[2], 2000500.0f);
    DP_UNPK(slot, std::span(words).subspan(2), out, iret);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(out[1], M);
    EXPECT_EQ(out[2], M);

    struct Setup {
        int32_t nparm;
        std::vector<int32_t> bits;
        nimbo::GempakStatus status;
    } setups[] = {{0, {}, nimbo::kDpBadParameterCount},
                  {45, std::vector<int32_t>(45, 4), nimbo::kDpBadParameterCount},
                  {2, {4, 32}, nimbo::kDpBadBitCount},
                  {2, {0, 4}, nimbo::kDpBadBitCount}};
    for (const Setup& s : setups) {
        const std::vector<int32_t> zeros(s.bits.size(), 0);
        // Starts at a number other than 0, so the 0 afterwards shows that a refused setup clears
        // the slot.
        int32_t other = 9;
        nimbo::GempakStatus ier;
        DP_SETP(s.nparm, zeros, zeros, s.bits, other, wpr, ier);
        EXPECT_EQ(ier, s.status);
        EXPECT_EQ(other, 0);
    }
    // Slots count from 1; 0, which a refused setup hands back, cannot be ended.
    DP_ENDP(0, iret);
    EXPECT_EQ(iret, nimbo::kDpBadSlot);
    DP_ENDP(slot, iret);
    EXPECT_EQ(iret, nimbo::kNoFailure);
    // The slot number is unchanged but its setup is gone, so unpacking through it must be refused.
    DP_UNPK(slot, words, out, iret);
    EXPECT_EQ(iret, nimbo::kDpNotUnpacked);
}

// Every packing in every byte order and real format, through a whole file.
TEST_F(DmPacking, RecordsOfEveryPackingInEveryByteOrder) {
    using nimbo::grib2make::Bytes;
    const uint32_t g2ints[] = {0, 3, 9, 27, 81, 243, 7, 1, 100, 200, 50, 25};
    const Bytes framed = nimbo::grib2make::simple_message(4, 3, 1000.0f, 0, 1, 8, g2ints);
    // Filled by a direct call of DP_UGB2, so the GRIB2 packing below is judged by whether the way
    // through a file gives the same values as that call.
    std::vector<float> g2expected(12, U);
    {
        const auto words = nimbo::grib2make::as_words(framed);
        // The same four numbers, and the same -1.0f, go into pack_grib2 below; the two must stay
        // alike for the results to agree.
        const std::array<int32_t, 4> header{2, 4, 3, 0x40};
        int32_t n = 0;
        nimbo::GempakStatus iret;
        DP_UGB2(words, static_cast<int32_t>(words.size()), header, -1.0f, n, g2expected, iret);
        ASSERT_EQ(iret, nimbo::kNoFailure);
    }
    const std::vector<float> none{1.5f, -2.25f, 3e5f, 0, 1, 2, 3, 4, 5, 6, 7, -1e-3f};
    const std::vector<uint32_t> grib{0, 1, 2, 4095, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<int16_t> nmc{-1, 1, 32767, -32768, 0, 2, 3, 4, 5, 6, 7, 8};
    // Rows of 4 with first value 100, scale 2 and 0.5 added to each difference: 1 gives 2.5, so
    // 100, 102.5, 105, 107.5. The second row starts at 100 + 4.5 = 104.5, has a missing point, and
    // goes on from 104.5 to 107. The third starts at 104.5 + 6.5 = 111.
    const std::vector<uint32_t> dif{0, 1, 1, 1, 2, 4095, 1, 1, 3, 0, 0, 1};
    struct Packing {
        const char* what;
        Words data;
        std::vector<float> expected;
    } packings[] = {
        {"none", pack_none(none), none},
        {"GRIB",
         pack_grib(grib, 12, 250.0f, 0.5f, 1),
         {250.0f, 250.5f, 251.0f, M, 252.0f, 252.5f, 253.0f, 253.5f, 254.0f, 254.5f, 255.0f,
          255.5f}},
        {"NMC",
         pack_nmc(nmc, 10.0f, 0.5f),
         {9.5f, 10.5f, 16393.5f, -16374.0f, 10.0f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 13.5f,
          14.0f}},
        {"difference",
         pack_dif(dif, 12, 1, 4, 100.0f, 2.0f, 0.5f),
         {100.0f, 102.5f, 105.0f, 107.5f, 104.5f, M, 107.0f, 109.5f, 111.0f, 111.5f, 112.0f,
          114.5f}},
        {"GRIB2", pack_grib2(framed, 2, 4, 3, 0x40, -1.0f), g2expected},
    };
    // The kind and the byte order are set apart from each other. The last row pairs a
    // little-endian kind with big-endian bytes, so a reader that took the order from the kind
    // would fail.
    struct Order {
        const char* what;
        int32_t kind;
        bool big_endian;
    } orders[] = {{"little-endian IEEE", 7, false},
                  {"big-endian IEEE", 3, true},
                  {"VAX reals", 2, false},
                  {"little-endian kind written big-endian", 11, true}};
    for (const Order& o : orders) {
        for (const Packing& p : packings) {
            SCOPED_TRACE(std::string(o.what) + ", " + p.what);
            auto spec = one_grid(4, 3, p.data);
            spec.kind = o.kind;
            spec.big_endian = o.big_endian;
            // read_grid asks for file number 1 whatever number the open returned, so each of these
            // opens has to end up there.
            ASSERT_EQ(write_and_open_dm(spec).status, nimbo::kNoFailure);
            const auto g = read_grid(1);
            ASSERT_EQ(g.status, nimbo::kNoFailure);
            EXPECT_EQ(g.header[0], 4);
            EXPECT_EQ(g.header[1], 3);
            ASSERT_EQ(g.values.size(), 12u);
            // Compared exactly: the unpacked results are halves, which a float has without
            // rounding, and a 32-bit VAX real has the same 24 significant bits as an IEEE single.
            for (std::size_t k = 0; k < 12; ++k)
                EXPECT_EQ(g.values[k], p.expected[k]) << k;
        }
    }
}

// Record lengths at their limits and packing numbers that have no unpacker.
TEST_F(DmPacking, RecordShapesAndRefusedPackings) {
    // Packing 0 with 101 data words: 100 reals.
    std::vector<float> hundred(100);
    for (int k = 0; k < 100; ++k)
        hundred[static_cast<std::size_t>(k)] = static_cast<float>(k);
    ASSERT_EQ(write_and_open_dm(one_grid(10, 10, pack_none(hundred))).status, nimbo::kNoFailure);
    auto g = read_grid(1);
    EXPECT_EQ(g.status, nimbo::kNoFailure);
    EXPECT_EQ(g.count, 100);
    EXPECT_EQ(g.values[99], 99.0f);

    for (int32_t packing : {4, 6, 7, -1}) {
        SCOPED_TRACE(packing);
        // A sound GRIB record except for word 0, the packing number, so nothing else can cause the
        // refusal. The open still succeeds because it does not look into records.
        Words data = pack_grib(std::vector<uint32_t>{1, 2}, 8, 0, 1, 0);
        data[0] = iw(packing);
        ASSERT_EQ(write_and_open_dm(one_grid(2, 1, data)).status, nimbo::kNoFailure);
        g = read_grid(1);
        EXPECT_EQ(g.status, nimbo::kDmBadPacking);
        EXPECT_EQ(g.count, 0);
    }

    // A type 4 part of 10, 12 and 15 bits: two words per record, so five
    // data words are not a whole number of records.
    DmSpec s;
    s.row_keys = {"STID"};
    s.col_keys = {"DATE"};
    s.rows = {Header{1, {cw("ABCD")}}};
    s.cols = {Header{1, {iw(1)}}};
    const std::vector<Param> params{{"A", 0, 0, 10}, {"B", 0, 0, 12}, {"C", 0, 0, 15}};
    s.parts = {Part{"SNDT", 1, 4, params}};
    const std::vector<std::vector<uint32_t>> recs{{1, 2, 3}, {4, 5, 6}};
    Words two = pack_records(params, recs);
    // The one header word matches the header length of 1 given to the part; the four data words
    // behind it are two records.
    s.records = {Record{1, 1, 1, {iw(0)}, two}};
    ASSERT_EQ(write_and_open_dm(s).status, nimbo::kNoFailure);
    g = read_grid(1, 64, 1, "SNDT");
    EXPECT_EQ(g.status, nimbo::kNoFailure);
    // Scales and offsets are 0, so the packed numbers come back as they are, record after record.
    EXPECT_EQ(g.values, (std::vector<float>{1, 2, 3, 4, 5, 6}));
    two.push_back(iw(0));
    s.records = {Record{1, 1, 1, {iw(0)}, two}};
    ASSERT_EQ(write_and_open_dm(s).status, nimbo::kNoFailure);
    g = read_grid(1, 64, 1, "SNDT");
    EXPECT_EQ(g.status, nimbo::kDmPartialRecords);
    // The two complete records are not handed out either: a length that does not divide evenly
    // refuses the whole.
    EXPECT_EQ(g.count, 0);
}

// GRIB2 fields of GEMPAK records from hand-made messages: one table of
// decoding cases, then bit maps, scaling, orientation, thinned rows and the
// trace.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "gempak/grib2/g2trace.h"
#include "gempak/grib2/gb2fld.h"
#include "gempak/grib2/sections.h"
#include "gempak/grib2/unpack.h"
#include "grib2_support.h"
#include "shell/records.h"
#include "support/fixtures.h"

using namespace nimbo::grib2make;
using nimbo::testing::trace_text;
using nimbo::testing::unpack_record;

namespace {

// Builds small messages bit by bit, decodes them through unpack_record, and compares the grid with
// values worked out by hand. Besides the grid, the tests check the status, the trace file and the
// captured run log, since a refused field is told apart by its lines there. The trace belongs to
// the latest field, but log lines gather until clear_captured is called, so tests that read the
// log clear it first. The last test calls the section readers directly.
class Grib2Unpack : public nimbo::testing::NimboTest {};

// A 1-row message of n points with the given data representation.
Bytes message(int32_t n, int32_t drt, const std::vector<int32_t>& drt_values, const Bytes& data,
              const Bytes& bitmap = bitmap_section(255), int32_t ndpts = -1, int32_t gdt = 0) {
    // Sections 1 to 7 in order, with the empty entry standing for an absent section 2. A negative
    // ndpts means one packed value per grid point; a message with a bit map passes the smaller
    // count, such as 4 values for 6 points.
    const Bytes s[] = {ident_section(),
                       {},
                       grid_section(gdt, latlon_values(n, 1, 0x40), n),
                       product_section(),
                       drs_section(ndpts < 0 ? n : ndpts, drt, drt_values),
                       bitmap,
                       data_section(data)};
    return frame(s);
}

// Complex-packing template values: head, then type, management, substitutes,
// groups NG, width reference, width bits, length reference, increment, last
// length, length bits (and order, extra octets for 5.3).
std::vector<int32_t> complex_drt(float R, int32_t D, int32_t B, int32_t mgmt, int32_t ng,
                                 int32_t wbits, int32_t lref, int32_t lbits, int32_t last,
                                 int32_t order = -1, int32_t extra = 0) {
    // The head fills entries 0 to 4, so the substitutes, set to 0 here, are entries 7 and 8, where
    // callers store IEEE bit patterns. A negative order leaves the 16 entries of 5.2; otherwise
    // two more make the 18 of 5.3.
    std::vector<int32_t> v = drt_head(R, 0, D, B);
    v.insert(v.end(), {1, mgmt, 0, 0, ng, 0, wbits, lref, 1, last, lbits});
    if (order >= 0) v.insert(v.end(), {order, extra});
    return v;
}

} // namespace

TEST_F(Grib2Unpack, DecodesEachPacking) {
    struct Case {
        const char* name;
        Bytes msg;
        int32_t n;
        std::vector<float> want;
    };
    // Complex, management 1, B = 4: group 1 width 0 ref 15 (missing), group 2
    // width 3 ref 2 with fields 1, 7 (missing), 3.
    BitWriter mgmt1;
    // Reference 15 is all ones in 4 bits, which at width 0 marks the whole group as missing.
    for (uint32_t r : {15u, 2u})
        mgmt1.put(r, 4);
    // The group arrays each end on an octet boundary. Here 2 x 4 bits already fill one octet.
    mgmt1.align();
    for (uint32_t w : {0u, 3u})
        mgmt1.put(w, 4);
    mgmt1.align();
    // The first group has 0 + 2 x 1 = 2 values. The last group's coded 0 is not used: its length 3
    // comes from the template, and 2 + 3 makes the 5 points.
    for (uint32_t l : {2u, 0u})
        mgmt1.put(l, 4);
    mgmt1.align();
    // Field 7 is all ones in 3 bits and so missing; the others give 2 + 1 = 3 and 2 + 3 = 5.
    for (uint32_t f : {1u, 7u, 3u})
        mgmt1.put(f, 3);
    auto m1 = complex_drt(0.0f, 0, 4, 1, 2, 4, 0, 4, 3);
    m1[7] = std::bit_cast<int32_t>(-5.0f); // the primary substitute, IEEE
    // Spatial differencing order 1: V1 10, minimum -2, differences 0, 3, 1
    // for values 2 to 4 (one group of 4 values of width 2).
    BitWriter d1;
    d1.put(10, 8);
    // The minimum is stored as a sign bit and a magnitude, so 1 and then 2 in 7 bits mean -2.
    d1.put(1, 1);
    d1.put(2, 7);
    d1.put(0, 8); // reference
    d1.put(2, 8); // width
    d1.put(0, 8); // length (the last group takes the true length)
    // The first field only holds the place of V1. Adding the minimum to the rest gives -2, 1 and
    // -1, so the values run 10, 8, 9, 8.
    for (uint32_t f : {0u, 0u, 3u, 1u})
        d1.put(f, 2);
    // Order 2: V1 10, V2 12, minimum 0, differences 1, 1 for values 3 and 4.
    BitWriter d2;
    for (uint32_t v : {10u, 12u, 0u})
        d2.put(v, 8);
    d2.put(0, 8);
    d2.put(1, 8);
    d2.put(0, 8);
    // The first two fields hold the places of V1 and V2. Each later value is the difference plus
    // twice the value before minus the one before that: 1 + 24 - 10 = 15, then 1 + 30 - 12 = 19.
    for (uint32_t f : {0u, 0u, 1u, 1u})
        d2.put(f, 1);
    // With R 100 and D 1 these give (100 + 0) / 10 = 10, 105 / 10 = 10.5 and 355 / 10 = 35.5.
    const uint32_t simple_ints[] = {0, 5, 255};
    // In the cases with 0 bits or 0 groups D is 1, yet the expected value is R itself: the
    // constant field is not divided by 10^D, so R 100 stays 100 and does not become 10.
    const Case cases[] = {
        {"simple R 100 D 1, 8 bits",
         message(3, 0, drt_head(100.0f, 0, 1, 8), pack_bits(simple_ints, 8)),
         3,
         {10.0f, 10.5f, 35.5f}},
        {"simple 0 bits is R", message(3, 0, drt_head(100.0f, 0, 1, 0), {}), 3, {100, 100, 100}},
        {"complex 0 groups is R",
         message(2, 2, complex_drt(7.5f, 1, 8, 0, 0, 8, 0, 8, 0), {}),
         2,
         {7.5f, 7.5f}},
        {"complex management 1", message(5, 2, m1, mgmt1.bytes()), 5, {-9999, -9999, 3, -9999, 5}},
        {"differencing order 1",
         message(4, 3, complex_drt(0.0f, 0, 8, 0, 1, 8, 0, 8, 4, 1, 1), d1.bytes()),
         4,
         {10, 8, 9, 8}},
        {"differencing order 2",
         message(4, 3, complex_drt(0.0f, 0, 8, 0, 1, 8, 0, 8, 4, 2, 1), d2.bytes()),
         4,
         {10, 12, 15, 19}},
        {"5.40 with 0 bits is R",
         message(3, 40, drt_head(273.0f, 0, 1, 0), {}),
         3,
         {273, 273, 273}},
        {"5.50 first value from the template",
         [] {
             auto v = drt_head(1.0f, 0, 0, 8);
             // Entry 4 carries the first value as an IEEE pattern, so two packed integers serve
             // three points: 42, then 1 + 1 = 2 and 1 + 2 = 3.
             v[4] = std::bit_cast<int32_t>(42.0f);
             const uint32_t ints[] = {1, 2};
             return message(3, 50, v, pack_bits(ints, 8));
         }(),
         3,
         {42, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = unpack_record(c.msg, c.n, 1);
        ASSERT_EQ(u.status, nimbo::kNoFailure) << trace_text();
        EXPECT_EQ(u.npoints, c.n);
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_FLOAT_EQ(u.grid[i], c.want[i]) << i;
    }
}

// Each refusal must give kG2Unpackable and 0 points, whichever section caused it. The inner jerr
// in the trace differs, 5 for the grid template and 7 for the data representation, while the iret
// in the log is -31 throughout.
TEST_F(Grib2Unpack, RefusedTemplatesFailWithTheirLine) {
    struct Case {
        const char* name;
        Bytes msg;
        std::string trace, log;
    };
    // Plain packed integers, which are neither a JPEG 2000 code stream nor a PNG image, so the
    // 5.40 and 5.41 cases reach their decoders and are turned down there.
    const uint32_t ints[] = {1, 2, 3};
    // Group lengths adding to ndpts - 1: one group of 2 values for 3 points.
    BitWriter short_groups;
    // Reference, width and length of the single group, all 0. Its real length is the template's
    // last length, 2.
    short_groups.put(0, 8);
    short_groups.put(0, 8);
    short_groups.put(0, 8);
    const Case cases[] = {
        {"5.4", message(3, 4, {0}, {}), "Data Representation Template 5.4 not yet implemented.",
         ""},
        {"5.42 not in the table", message(3, 42, {0, 0, 0}, {}), "[jerr = 7]",
         "getdrstemplate: DRS Template 5.42 not defined."},
        {"5.40 with no code stream",
         message(3, 40, drt_head(273.0f, 0, 0, 12), pack_bits(ints, 12)),
         "jpcunpack: no JPEG 2000 code stream in section 7",
         "GRIB2 JPEG 2000 CODE STREAM NOT DECODED"},
        {"5.41 with no image", message(3, 41, drt_head(1.0f, 0, 2, 24), pack_bits(ints, 24)),
         "pngunpack: no PNG image in section 7", "GRIB2 PNG IMAGE NOT DECODED"},
        {"5.51 on a 3.0 grid", message(3, 51, drt_head(1.0f, 0, 0, 8), pack_bits(ints, 8)),
         "g2_unpack7: Cannot use GDT 3.0 to unpack Data Section 5.51.", ""},
        {"3.999",
         [] {
             // Framed by hand because message() always supplies lat-lon grid values, and template
             // 3.999 is given none.
             const Bytes s[] = {ident_section(),
                                {},
                                grid_section(999, {}, 3),
                                product_section(),
                                drs_section(3, 0, drt_head(1, 0, 0, 0)),
                                bitmap_section(255),
                                data_section({})};
             return frame(s);
         }(),
         "[jerr = 5]", "getgridtemplate: GDT Template 3.999 not defined."},
        {"group lengths short of ndpts",
         message(3, 2, complex_drt(0, 0, 8, 0, 1, 8, 0, 8, 2), short_groups.bytes()),
         "Could not unpack grib2 sections [jerr = 7]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a log line from an earlier case could satisfy a later one.
        nimbo::runlog::clear_captured();
        const auto u = unpack_record(c.msg, 3, 1);
        EXPECT_EQ(u.status, nimbo::kG2Unpackable);
        EXPECT_EQ(u.npoints, 0);
        EXPECT_NE(trace_text().find(c.trace), std::string::npos) << trace_text();
        // An empty log entry means that only the trace and the common iret line are checked.
        if (!c.log.empty()) {
            EXPECT_TRUE(nimbo::runlog::captured_contains(c.log));
        }
        EXPECT_TRUE(nimbo::runlog::captured_contains("DP_UGB2: gb2_ugem: iret = -31"));
    }
}

// Four packed values are spread over six points by the map 1 0 1 1 0 1. Power 2 in the header
// multiplies decoded values by 100, but points without a value must hold the missing value bit for
// bit, which is why the comparison is EXPECT_EQ.
TEST_F(Grib2Unpack, BitMapSpreadsValuesAndLeavesMissingExact) {
    const uint32_t ints[] = {1, 2, 3, 4};
    const float missing = 9.9E31f;
    const uint8_t some[] = {1, 0, 1, 1, 0, 1};
    const auto u = unpack_record(
        message(6, 0, drt_head(0, 0, 0, 8), pack_bits(ints, 8), bitmap_section(0, some), 4), 6, 1,
        0x40, 2, missing);
    ASSERT_EQ(u.status, nimbo::kNoFailure);
    const float want[] = {100, missing, 200, 300, missing, 400};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(u.grid[i], want[i]) << i; // missing exactly, not scaled
    EXPECT_NE(trace_text().find("gb2_ugem: has a bit mask ndata 4 npoints 6"), std::string::npos);

    // A map of all ones must give the same grid as no map.
    const uint8_t ones[] = {1, 1, 1, 1};
    const auto all = unpack_record(
        message(4, 0, drt_head(0, 0, 0, 8), pack_bits(ints, 8), bitmap_section(0, ones)), 4, 1);
    const auto none = unpack_record(message(4, 0, drt_head(0, 0, 0, 8), pack_bits(ints, 8)), 4, 1);
    EXPECT_EQ(all.grid, none.grid);
}

// The first row of the output is the southern one and runs west to east. Mode 0x40 is already in
// that order, 0x00 swaps the rows, 0x80 also reverses each row, 0x20 stores column by column from
// the north, and 0x50 reverses every second row.
TEST_F(Grib2Unpack, ScanningModesGiveSouthToNorthRows) {
    // 3 x 2 values 0 .. 5 in storage order.
    const uint32_t ints[] = {0, 1, 2, 3, 4, 5};
    struct Case {
        int32_t scan;
        std::vector<float> want;
    };
    const Case cases[] = {
        {0x40, {0, 1, 2, 3, 4, 5}}, {0x00, {3, 4, 5, 0, 1, 2}}, {0x80, {5, 4, 3, 2, 1, 0}},
        {0x20, {1, 3, 5, 0, 2, 4}}, {0x50, {0, 1, 2, 5, 4, 3}},
    };
    // One message serves all the cases, since the mode that counts is the one in the record
    // header.
    const Bytes msg = simple_message(3, 2, 0, 0, 0, 8, ints);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        const auto u = unpack_record(msg, 3, 2, c.scan);
        ASSERT_EQ(u.status, nimbo::kNoFailure);
        EXPECT_EQ(u.grid, c.want);
    }
}

// Under management 2 the two highest codes are reserved: in 4 bits 15 is primary and 14 secondary,
// in 2 bits 3 and 2. Both kinds become the caller's missing value, and only the last point has
// data, (5 + 1) x 100 = 600.
TEST_F(Grib2Unpack, ComplexManagementTwoAndPowerOfTen) {
    // Management 2, B 4: group 1 width 0 ref 14 (secondary), group 2 width 2
    // fields 3 (primary), 2 (secondary), 1 (value 5 + 1).
    BitWriter w;
    // References 14 and 5, widths 0 and 2, and lengths 2 and 0, at 4 bits each. Every pair fills
    // an octet, so no align is needed. The last group's length is the template's 3.
    w.put(14, 4);
    w.put(5, 4);
    w.put(0, 4);
    w.put(2, 4);
    w.put(2, 4);
    w.put(0, 4);
    for (uint32_t f : {3u, 2u, 1u})
        w.put(f, 2);
    auto drt = complex_drt(0.0f, 0, 4, 2, 2, 4, 0, 4, 3);
    // The substitutes are set to differ from -9999 so that the test can tell them from the
    // caller's missing value: they appear in the trace but not in the grid.
    drt[7] = std::bit_cast<int32_t>(-1.0f);
    drt[8] = std::bit_cast<int32_t>(-2.0f);
    const auto u = unpack_record(message(5, 2, drt, w.bytes()), 5, 1, 0x40, 2, -9999.0f);
    ASSERT_EQ(u.status, nimbo::kNoFailure) << trace_text();
    const std::vector<float> want{-9999, -9999, -9999, -9999, 600};
    EXPECT_EQ(u.grid, want);
    EXPECT_NE(trace_text().find("gb2_ugem: missing value management -1.000000 -2.000000"),
              std::string::npos);
}

TEST_F(Grib2Unpack, ThinnedRowsExpandAlongAndBetweenRows) {
    // Two thinned rows (3 and 2 points) expanded to KX 5, KY 3.
    const uint32_t ints[] = {10, 20, 40, 0, 8};
    // The row counts add up to the 5 packed values: 10, 20, 40 in the first row and 0, 8 in the
    // second.
    const int32_t rows[] = {3, 2};
    const Bytes s[] = {ident_section(),
                       {},
                       grid_section(0, latlon_values(0, 2, 0x40), 5, 2, rows),
                       product_section(),
                       drs_section(5, 0, drt_head(0, 0, 0, 8)),
                       bitmap_section(255),
                       data_section(pack_bits(ints, 8))};
    const auto u = unpack_record(frame(s), 5, 3);
    ASSERT_EQ(u.status, nimbo::kNoFailure) << trace_text();
    // The count is that of the expanded grid, 5 x 3, not of the 5 values in the message.
    EXPECT_EQ(u.npoints, 15);
    // Rows are widened first and averaged afterwards: the second row becomes 0, 2, 4, 6, 8, and
    // the middle row's second point is (15 + 2) / 2 = 8.5.
    const std::vector<float> want{10, 15,  20, 30, 40, // a, (a+b)/2, b, (b+c)/2, c
                                  5,  8.5, 12, 18, 24, // the average of the rows
                                  0,  2,   4,  6,  8};
    EXPECT_EQ(u.grid, want);
}

TEST_F(Grib2Unpack, TraceHoldsTheLastFieldOnlyAndLogShowsTheBanner) {
    const uint32_t ints[] = {1, 2, 3};
    const Bytes msg = simple_message(3, 1, 0, 0, 0, 8, ints);
    // A refused field goes first so that its trace is there to be replaced.
    unpack_record(message(3, 4, {0}, {}), 3, 1);
    nimbo::runlog::clear_captured();
    nimbo::TRCFLG = true;
    const auto u = unpack_record(msg, 3, 1);
    // Switched off before the first assertion, because the flag is global and a failed ASSERT
    // leaves the test at once.
    nimbo::TRCFLG = false;
    ASSERT_EQ(u.status, nimbo::kNoFailure);
    // The longer trace of the field before leaves nothing behind.
    const std::string t = trace_text();
    EXPECT_EQ(t.find("not yet implemented"), std::string::npos);
    // A match at position 0 means that the trace begins with this line.
    EXPECT_EQ(t.rfind("gb2_ugem start 1: ", 0), 0u);
    EXPECT_TRUE(t.ends_with("\ngb2_ugem: continue on-2...\n")) << t;
    for (const char* line : {"gb2_ugem: calling unpack routines...", "gb2_ugem: call g2_unpack1 ",
                             "gb2_ugem: g2_unpack3 WORKED!!!", "g2_unpack7 start: idrsnum =  0",
                             "g2_unpack7 end: ierr,ndpts =  0,3", "gb2_ugem: continue on-2..."})
        EXPECT_NE(t.find(line), std::string::npos) << line;
    // The message has no section 2, so its reader must not be called.
    EXPECT_EQ(t.find("call g2_unpack2"), std::string::npos);
    const auto& log = nimbo::runlog::captured();
    // Guards the fixed indexes below.
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log.front(), "DP_UGB2 START");
    EXPECT_EQ(log[1], std::string(52, '*'));
    EXPECT_EQ(log[3], "DP_UGB2: NEED TO CALL gb2_ugem");
    EXPECT_EQ(log[log.size() - 2], "DP_UGB2: gb2_ugem: iret = 0");
    EXPECT_EQ(log.back(), "DP_UGB2 END");
}

// Some product templates grow with a count held in one of their own entries. The reader must find
// that count, extend the template, and finish exactly at the end of the section.
TEST_F(Grib2Unpack, SectionTemplatesReadTheirLengths) {
    struct Case {
        const char* name;
        Bytes sec;
        int32_t entries;
    };
    std::vector<int32_t> pdt8(29, 0);
    pdt8[21] = 3; // three time ranges
    std::vector<int32_t> pdt32(10, 0);
    pdt32[9] = 2; // two bands
    std::vector<int32_t> pdt51(16, 0);
    pdt51[15] = 3; // three categories
    // For 4.8 the base 29 entries already hold one range, so three ranges add 2 x 6 = 12. For 4.32
    // and 4.51 each item is added to the base: 2 x 5 = 10 and 3 x 6 = 18.
    const Case cases[] = {
        {"4.8 three ranges", product_section(8, pdt8), 29 + 12},
        {"4.32 two bands", product_section(32, pdt32), 10 + 10},
        {"4.51 three categories", product_section(51, pdt51), 16 + 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G2Trace trace;
        GB2FLD f;
        int64_t pos = 0;
        ASSERT_EQ(g2_unpack4(trace, c.sec, pos, f), nimbo::kNoFailure);
        EXPECT_EQ(static_cast<int32_t>(f.pdt_values.size()), c.entries);
        // The position is in bits, so stopping short of the extension or reading beyond it would
        // show here.
        EXPECT_EQ(pos, static_cast<int64_t>(c.sec.size()) * 8);
    }
    // 3.0: 19 entries, 72 octets; with 2-octet list entries, KY more entries.
    const Bytes plain = grid_section(0, latlon_values(4, 3, 0), 12);
    EXPECT_EQ(plain.size(), 72u);
    const int32_t rows[] = {4, 4, 4};
    const Bytes listed = grid_section(0, latlon_values(4, 3, 0), 12, 2, rows);
    EXPECT_EQ(listed.size(), 72u + 2 * 3);
    G2Trace trace;
    GB2FLD f;
    int64_t pos = 0;
    ASSERT_EQ(g2_unpack3(trace, listed, pos, f), nimbo::kNoFailure);
    // The row list goes to opt_list and must not lengthen the template values.
    EXPECT_EQ(f.gdt_values.size(), 19u);
    EXPECT_EQ(f.opt_list, std::vector<int32_t>(rows, rows + 3));
    // 65535: no template, no failure.
    const Bytes none = grid_section(65535, {}, 12);
    // The field record is reused on purpose: it still holds the 19 values of the read before, and
    // they must be gone afterwards.
    pos = 0;
    EXPECT_EQ(g2_unpack3(trace, none, pos, f), nimbo::kNoFailure);
    EXPECT_TRUE(f.gdt_values.empty());
}

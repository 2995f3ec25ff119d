#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "core/io/bits.h"
#include "core/io/complex_packing.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace cp = nimbo::complex_packing;

namespace {

class ComplexPackingTest : public nimbo::testing::NimboTest {};

// Fields written one after the other, most significant bit first.
struct Packer {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(16, 0);
    uint64_t p = 0;
    void put(uint32_t bits, uint32_t value) {
        write_bits(bytes, static_cast<int64_t>(p), static_cast<int32_t>(bits), value);
        p += bits;
    }
    void octet() { p = cp::octet_round(p); }
};

// Four groups of second-order differences: two groups of two bits, the
// first with a missing field, one of missing values (a reference of all
// ones), and one whose reference is the secondary missing value.
std::vector<unsigned char> four_groups(cp::Words& w) {
    w = {
        .B = 4, .ng = 4, .WB = 2, .lref = 2, .lincr = 1, .llast = 1, .LB = 2, .XB = 8, .firsts = 2};
    Packer k;
    k.put(8, 10);   // first value
    k.put(8, 12);   // second value
    k.put(8, 0x83); // least difference, -3
    for (const uint32_t ref : {1u, 15u, 5u, 14u})
        k.put(4, ref);
    k.octet();
    for (const uint32_t width : {2u, 0u, 2u, 0u})
        k.put(2, width);
    k.octet();
    for (const uint32_t length : {1u, 0u, 0u, 0u}) // 3, 2, 2 and the last's 1
        k.put(2, length);
    k.octet();
    for (const uint32_t field : {0u, 3u, 1u, 1u, 0u})
        k.put(2, field);
    return k.bytes;
}

// The groups read, their missing values flagged and taken out, the
// differencing undone, alike in 32 and 64 bits; with one missing value
// only, the secondary's reference is a value.
TEST_F(ComplexPackingTest, GroupsAreReadFlaggedAndUndifferenced) {
    struct Case {
        uint32_t mgmt;
        std::vector<uint8_t> flags;
        std::vector<int64_t> values;
    };
    for (const Case& c : {Case{2, {0, 1, 0, 1, 1, 0, 0, 2}, {10, 12, 17, 24}},
                          Case{1, {0, 1, 0, 1, 1, 0, 0, 0}, {10, 12, 17, 24, 42}}}) {
        cp::Words w;
        const std::vector<unsigned char> data = four_groups(w);
        w.mgmt = c.mgmt;
        cp::Descriptors d;
        cp::Groups g;
        ASSERT_LE(cp::head_bits(w), data.size() * 8);
        uint64_t p = cp::read_descriptors(data, 0, w, d);
        EXPECT_EQ(d.first, 10u);
        EXPECT_EQ(d.second, 12u);
        EXPECT_EQ(d.minimum, -3);
        p = cp::read_lists(data, p, w, g);
        const cp::Sized sized = cp::size_groups(w, g, 32, 8);
        ASSERT_EQ(sized.sizing, cp::Sizing::fits);
        EXPECT_EQ(sized.bits, 10u);
        std::vector<uint8_t> flags(8);
        std::vector<int32_t> x32(8);
        std::vector<int64_t> x64(8);
        const std::size_t kept = cp::read_values(data, p, w, g, x32.data(), flags.data());
        EXPECT_EQ(cp::read_values(data, p, w, g, x64.data(), flags.data()), kept);
        EXPECT_EQ(flags, c.flags) << c.mgmt;
        ASSERT_EQ(kept, c.values.size());
        EXPECT_TRUE(cp::undifference(x32.data(), kept, 2, d.first, d.second, d.minimum));
        EXPECT_TRUE(cp::undifference(x64.data(), kept, 2, d.first, d.second, d.minimum));
        for (std::size_t i = 0; i < kept; ++i) {
            EXPECT_EQ(x32[i], c.values[i]) << c.mgmt << " " << i;
            EXPECT_EQ(x64[i], c.values[i]) << c.mgmt << " " << i;
        }
    }
}

// Widths above the decoder's bound, and lengths that do not add up to the
// values (short of them, or one length beyond them all), are told apart.
TEST_F(ComplexPackingTest, GroupsThatDoNotFitAreTold) {
    struct Case {
        uint32_t max_width, lref;
        uint64_t values;
        cp::Sizing sizing;
    };
    for (const Case& c :
         {Case{1, 2, 8, cp::Sizing::too_wide}, Case{32, 2, 9, cp::Sizing::wrong_count},
          Case{32, 2, 7, cp::Sizing::wrong_count},
          Case{32, 4000000000u, 8, cp::Sizing::wrong_count}}) {
        cp::Words w;
        const std::vector<unsigned char> data = four_groups(w);
        w.lref = c.lref;
        cp::Descriptors d;
        cp::Groups g;
        cp::read_lists(data, cp::read_descriptors(data, 0, w, d), w, g);
        const cp::Sized sized = cp::size_groups(w, g, c.max_width, c.values);
        EXPECT_EQ(sized.sizing, c.sizing) << c.max_width << " " << c.values;
        if (c.sizing == cp::Sizing::too_wide) {
            EXPECT_EQ(sized.widest, 2u);
        }
    }
}

// Differencing that leaves 32 bits is told in 32 bits and kept in 64.
TEST_F(ComplexPackingTest, UndifferencingBeyondThirtyTwoBitsIsTold) {
    const int64_t top = std::numeric_limits<int32_t>::max();
    int32_t x32[2] = {0, 1};
    int64_t x64[2] = {0, 1};
    EXPECT_FALSE(cp::undifference(x32, 2, 1, top, 0, 0));
    EXPECT_TRUE(cp::undifference(x64, 2, 1, top, 0, 0));
    EXPECT_EQ(x64[1], top + 1);
}

} // namespace

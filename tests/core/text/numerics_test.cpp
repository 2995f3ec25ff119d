/*
 * Checks small numeric helpers: functions that stay finite as a parameter goes to zero, array
 * resizing, nearest level lookup, bit field reads, the search for GRIB messages and an answer
 * prompt. The tests are independent of each other. Several give an output a wrong starting value,
 * or reuse one from an earlier call, so that the expected result has to be written by the routine.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "core/io/bits.h"
#include "core/io/gbytes.h"
#include "core/text/numerics.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

TEST(LimitedRangeFunctions, SeriesAndDirectFormsAgree) {
    // sin(0.001)/0.001 is about 0.99999983, within the four float steps that EXPECT_FLOAT_EQ
    // allows around 1.
    EXPECT_FLOAT_EQ(SNABVA(0.001f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(SNABVA(1.0f, 1.5707964f), 1.0f);
    // The series keeps the digits that ln(0.995f) in single precision loses.
    EXPECT_FLOAT_EQ(LNABVA(0.005f, -1.0f), static_cast<float>(std::log(0.995) / 0.005));
    EXPECT_FLOAT_EQ(ATNABV(2.0f, 0.0f, 0.5f), 0.0f);

    // Each function just below and above its switch, and at a = 0, where the
    // plain form divides by zero.
    for (const float a : {0.0f, 1e-4f, 0.03f, 0.07f, 0.5f, -0.3f}) {
        // ad is the float value widened, so the reference uses exactly the same parameter as the
        // function under test.
        const double x = 0.9, y = 0.3, ad = a;
        const auto near = [](double got, double want) {
            // The tolerance is absolute for expected values up to 1 and relative above that.
            return std::fabs(got - want) <= 2e-6 * std::max(1.0, std::fabs(want));
        };
        // At a = 0 the limit is x*x/2 for the cosine form and x for the other four. log1p and
        // expm1 keep the digits that a plain log or exp would lose for small a.
        const double cs = a == 0 ? x * x / 2 : (1 - std::cos(ad * x)) / (ad * ad);
        const double sn = a == 0 ? x : std::sin(ad * x) / ad;
        const double ln = a == 0 ? x : std::log1p(ad * x) / ad;
        const double xp = a == 0 ? x : std::expm1(ad * x) / ad;
        const double at = a == 0 ? x : std::atan2(ad * x, 1 - ad * y) / ad;
        EXPECT_PRED2(near, CSABVA(a, 0.9f), cs) << a;
        EXPECT_PRED2(near, SNABVA(a, 0.9f), sn) << a;
        EXPECT_PRED2(near, LNABVA(a, 0.9f), ln) << a;
        EXPECT_PRED2(near, XPABVA(a, 0.9f), xp) << a;
        EXPECT_PRED2(near, ATNABV(a, 0.9f, 0.3f), at) << a;
    }
}

TEST(ArrayEnlarging, KeepsTheFirstEntries) {
    std::vector<char> c = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    nimbo::ArrayStatus st = nimbo::ArrayStatus::from_number(-1);
    // The arguments are the number of entries to keep, then the new size. A new size of 0 or a
    // negative keep count is refused and the array stays as it was.
    REALLOC_C1(c, 10, 5, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(std::string(c.begin(), c.end()), "abcde");
    REALLOC_C1(c, 5, 0, st);
    EXPECT_EQ(st, nimbo::kBadArraySize);
    EXPECT_EQ(c.size(), 5u);
    REALLOC_C1(c, -1, 8, st);
    EXPECT_EQ(st, nimbo::kBadArraySize);

    // A keep count beyond the old size copies only what is there.
    std::vector<float> r = {1.5f, 2.5f};
    REALLOC_R(r, 100, 4, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(r, (std::vector<float>{1.5f, 2.5f, 0.0f, 0.0f}));
    std::vector<int32_t> i = {7, 8, 9};
    // Only the first entry is kept, so the second becomes 0 although an 8 was there.
    REALLOC_I(i, 1, 2, st);
    EXPECT_EQ(i, (std::vector<int32_t>{7, 0}));
}

class NearestLevel : public nimbo::testing::NimboTest {};

TEST_F(NearestLevel, PicksTheCloserLevelAndLogs) {
    const std::array<float, 4> levels = {1000, 850, 700, 500};
    struct Case {
        float value;
        int32_t count, index;
    };
    // Indexes start at 1. Ties go to the later level: 925 lies 75 from both 1000 and 850 and gives
    // 2. A count of 1 hides the remaining levels, so 700 matches the first.
    for (const Case c : {Case{1010, 4, 1}, Case{1000, 4, 1}, Case{930, 4, 1}, Case{925, 4, 2},
                         Case{860, 4, 2}, Case{600, 4, 4}, Case{100, 4, 4}, Case{700, 1, 1}}) {
        int32_t index = 0;
        FNDLVL(c.value, levels, c.count, index);
        EXPECT_EQ(index, c.index) << c.value;
    }
    EXPECT_TRUE(nimbo::runlog::captured_contains("FNDLVL"));
}

TEST(BitFields, ReadMostSignificantFirst) {
    const std::array<unsigned char, 3> b = {0x12, 0x34, 0x56};
    int32_t v = 0;
    // The last two arguments are the bits to skip and the field width.
    GBYTEC(b, v, 4, 12);
    EXPECT_EQ(v, 0x234);
    // Bits 5 to 17 of 0x123456: shifting right by 6 gives 0x48D1, and the low 13 bits of that are
    // 0x08D1.
    GBYTEC(b, v, 5, 13);
    EXPECT_EQ(v, 0x08D1);
    GBYTEC(b, v, 0, 24);
    EXPECT_EQ(v, 0x123456);
    const std::array<unsigned char, 4> top = {0xFF, 0xFF, 0xFF, 0xFE};
    // A full 32-bit field fills the sign bit, so 0xFFFFFFFE reads as -2.
    GBYTEC(top, v, 0, 32);
    EXPECT_EQ(v, -2);
    // Past the end reads zeros instead of memory beyond the buffer.
    GBYTEC(b, v, 16, 16);
    EXPECT_EQ(v, 0x5600);
}

namespace {
// Builds only the frame of a message: the GRIB mark, the edition in byte 7, the length and the
// closing 7777. The length must be at least 20 so that the 16-byte header and the end mark do not
// overlap.
std::vector<unsigned char> grib2_message(uint32_t length, unsigned char edition = 2) {
    std::vector<unsigned char> m(length, 0);
    m[0] = 'G', m[1] = 'R', m[2] = 'I', m[3] = 'B', m[7] = edition;
    // The length field is eight bytes, high byte first; its upper four stay zero. 300 is stored as
    // 0, 0, 1, 44 in bytes 12 to 15.
    for (int k = 0; k < 4; ++k)
        m[12 + k] = static_cast<unsigned char>(length >> (24 - 8 * k));
    for (int k = 1; k <= 4; ++k)
        m[length - k] = '7';
    return m;
}
} // namespace

TEST(GribSearch, FindsTheFirstCompleteEditionTwoMessage) {
    std::vector<unsigned char> buf(7, 'x');
    const auto e1 = grib2_message(40, 1);
    buf.insert(buf.end(), e1.begin(), e1.end());
    auto broken = grib2_message(40);
    // Bytes 36 to 39 hold the end mark, so this message has a valid header but no valid end.
    broken[38] = '6';
    buf.insert(buf.end(), broken.begin(), broken.end());
    const auto good = grib2_message(300);
    buf.insert(buf.end(), good.begin(), good.end());
    int64_t offset = -1, length = -1;
    SKGB(buf, 0, static_cast<int64_t>(buf.size()), offset, length);
    // 7 filler bytes and two rejected messages of 40 bytes each come before it.
    EXPECT_EQ(offset, 87);
    EXPECT_EQ(length, 300);
    // Searching from after it, or a message running past the buffer, finds
    // nothing.
    SKGB(buf, 88, static_cast<int64_t>(buf.size()), offset, length);
    EXPECT_EQ(length, 0);
    // The good message would end at byte 387, beyond the 200 offered.
    SKGB(std::span(buf).first(200), 0, 200, offset, length);
    EXPECT_EQ(length, 0);
}

TEST(AnswerPrompt, PositionInTheAnswerList) {
    // Positions count from 1; an answer outside the list, or an empty line, gives 0.
    for (const auto& [answer, index] :
         {std::pair{"N\n", 2}, std::pair{"Y\n", 1}, std::pair{"Q\n", 0}, std::pair{"\n", 0}}) {
        std::istringstream in(answer);
        std::ostringstream out;
        EXPECT_EQ(nimbo::ans_pt(in, out, 5.0f, "Y N ", 2), index) << answer;
        EXPECT_NE(out.str().find("5.00"), std::string::npos);
    }
}

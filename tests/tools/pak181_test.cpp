#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "core/io/binio.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/writer.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"

using namespace nimbo;
using namespace nimbo::pgdwriter;

namespace {

float from_bits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Packs and unpacks through records of `reclen` bytes; returns the largest
// error relative to the half step.
float round_trip(const std::vector<float>& v, int32_t nx, int32_t ny, int32_t reclen = 0) {
    const Pak181Grid g = pak181_encode(v, nx, ny);
    const std::size_t bytes = 12 + 2 * g.words.size();
    if (reclen == 0) reclen = static_cast<int32_t>(bytes + bytes % 2);
    const std::size_t records = bytes / reclen + 2;
    std::vector<unsigned char> buf(records * reclen);
    pak181_store(g, buf);
    const std::vector<float> back = pak181_decode(buf, reclen, nx, ny);
    float worst = 0;
    const float half = g.step() / 2;
    for (std::size_t k = 0; k < v.size(); ++k) {
        const float err = std::fabs(back[k] - v[k]);
        const float allowed = half + 1e-5f * std::max(1.0f, std::fabs(v[k]));
        worst = std::max(worst, allowed > 0 ? err / allowed : err);
    }
    return worst;
}

} // namespace

TEST(Pak181Test, HandMadeRecordDecodes) {
    // A = 179, B = 0: step 1. V0 = 10; digits 5, 180, 2 | 1, 180, 179:
    // row 1 is 15, 15, 17; row 2 starts from 15: 16, 16, 195.
    std::vector<unsigned char> rec(18, 0);
    put_f32(rec.data(), 10.0f);
    put_f32(rec.data() + 4, 179.0f);
    put_f32(rec.data() + 8, 0.0f);
    put_i16(rec.data() + 12, 5 * 181 + 180);
    put_i16(rec.data() + 14, 2 * 181 + 1);
    put_i16(rec.data() + 16, 180 * 181 + 179);
    const std::vector<float> want{15, 15, 17, 16, 16, 195};
    EXPECT_EQ(pak181_decode(rec, 18, 3, 2), want);

    // The same words across two 16-byte records: the second record's words
    // begin at its first byte.
    std::vector<unsigned char> two(32, 0);
    std::memcpy(two.data(), rec.data(), 16);
    std::memcpy(two.data() + 16, rec.data() + 16, 2);
    EXPECT_EQ(pak181_decode(two, 16, 3, 2), want);

    // A = B = 0: base 100 with step 0, every value is V0.
    std::vector<unsigned char> flat(18, 0);
    put_f32(flat.data(), -4.5f);
    put_i16(flat.data() + 12, 4321);
    EXPECT_EQ(pak181_decode(flat, 18, 3, 2), std::vector<float>(6, -4.5f));
}

TEST(Pak181Test, EncodedFieldsComeBackWithinHalfAStep) {
    const int nx = 37, ny = 23;
    struct Case {
        const char* name;
        float (*f)(int i, int j);
    };
    const Case cases[] = {
        {"wave",
         [](int i, int j) {
             return 5500.0f + 120.0f * std::sin(0.3f * i) * std::cos(0.2f * j) - 9.0f * j;
         }},
        // Large jumps at every row start, small steps along rows.
        {"row starts", [](int i, int j) { return (j % 2 ? 1000.0f : -1000.0f) + 0.01f * i; }},
        // Runs of equal values (digit 180) between steps.
        {"plateaus", [](int i, int j) { return static_cast<float>((i / 5) * 3 + (j / 4) * 7); }},
        {"ramp", [](int i, int j) { return 0.25f * static_cast<float>(i + nx * j); }},
        {"constant", [](int, int) { return 273.15f; }},
    };
    for (const Case& c : cases) {
        std::vector<float> v(nx * ny);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                v[j * nx + i] = c.f(i, j);
        EXPECT_LE(round_trip(v, nx, ny), 1.0f) << c.name;
        EXPECT_LE(round_trip(v, nx, ny, 100), 1.0f) << c.name << " in short records";
    }
}

TEST(Pak181Test, EncoderAvoidsTheOtherDivisor) {
    // Differences whose extremes have the low bytes 0x61 (minimum) and 0x41
    // (maximum) would make a reader divide by 178.
    const float lo = from_bits(0xBF800061u); // -(1 + 97 ulp), exact sums below
    const float hi = from_bits(0x3F800041u); // 1 + 65 ulp
    const std::vector<float> v{0.0f, lo, lo + hi, lo + hi + lo};
    const Pak181Grid g = pak181_encode(v, 4, 1);
    EXPECT_FALSE((std::bit_cast<uint32_t>(g.A) & 0xff) == 0x41 &&
                 (std::bit_cast<uint32_t>(g.B) & 0xff) == 0x61);
    EXPECT_LE(round_trip(v, 4, 1), 1.0f);
}

// The packing has no missing-value code: a missing point among ordinary
// ones would bring the points after it back as 0, so the writer refuses
// such a grid and says which field it is. A grid missing throughout is one
// constant and packs exactly.
TEST(Pak181Test, MissingPointsAmongOrdinaryOnesAreRefused) {
    const float M = 9.9E31f, nan = std::nanf("");
    const struct {
        std::vector<float> v;
        bool packable;
    } cases[] = {
        {{5, 5.2f, M, 5.6f, 5.8f, 6}, false},
        {{5, 5.2f, 5.4f, 5.6f, 5.8f, -M}, true}, // far below, but not missing
        {{nan, 1, 2, 3, 4, 5}, false},
        {{M, M, M, M, M, M}, true},
        {{1, 2, 3, 4, 5, 6}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pak181_packable(c.v), c.packable) << c.v[0] << " " << c.v[2];

    const std::vector<float> all(6, M);
    std::vector<unsigned char> rec(24, 0);
    pak181_store(pak181_encode(all, 3, 2), rec);
    EXPECT_EQ(pak181_decode(rec, 24, 3, 2), all);

    nimbo::testing::ProgramFolder folder(false);
    FileSpec spec = nimbo::testing::atmosphere::spec({{"TEMP", " 850"}});
    spec.fields.push_back(nimbo::testing::atmosphere::field("UGRD", " 850", cases[0].v));
    const WriteResult r = write_pgd2(folder.path() / "MISSING.PGD", spec);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("UGRD"), std::string::npos) << r.error;
}

// Heights over land beside a sea at 0: the steps over the mountains are
// coarse, yet every run of equal values comes back as one value (no noise
// over the sea, no false zero lines), and with the precision of the
// source the values come back as the source holds them.
TEST(Pak181Test, RunsStayFlatAndTheSourcePrecisionIsKept) {
    const int nx = 40, ny = 12;
    std::vector<float> v(nx * ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            v[j * nx + i] = i < 15 ? 0.0f : 10.0f * static_cast<float>((i * 37 + j * 11) % 90);
    std::vector<unsigned char> rec(12 + nx * ny + 2);
    const Pak181Grid coarse = pak181_encode(v, nx, ny);
    ASSERT_GT(coarse.step(), 1.0f);
    pak181_store(coarse, rec);
    const std::vector<float> back = pak181_decode(rec, static_cast<int32_t>(rec.size()), nx, ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 1; i < 15; ++i)
            ASSERT_EQ(back[j * nx + i], back[j * nx]) << i << " " << j;

    const Pak181Differences d = pak181_differences(v, nx, ny);
    EXPECT_TRUE(pak181_keeps(d, 10.0f));
    EXPECT_FALSE(pak181_keeps(d, 1.0f)); // 890 m of differences in 179 steps
    EXPECT_TRUE(pak181_keeps(d, 0.0f));  // no precision stated
    pak181_store(pak181_encode(v, nx, ny, 10.0f), rec);
    EXPECT_EQ(pak181_decode(rec, static_cast<int32_t>(rec.size()), nx, ny), v);
}

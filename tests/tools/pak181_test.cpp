#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "core/io/binio.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/writer.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"
#include "support/lane_copies.h"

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

namespace {

// The closed loop one point at a time, as the reader goes: down the first
// column from V0, then along each row from its first point, each digit
// found against the value the reader will have for the point before. The
// words the encoder writes, however it lays its work out, must be these.
struct PointByPoint {
    std::vector<int16_t> words;
    float max_error = 0;
};
PointByPoint point_by_point(const std::vector<float>& v, int nx, int ny, float A, float B) {
    const bool b181 = A > B;
    const float lo = b181 ? B : A;
    const float step = b181 ? (A - B) / 179.0f : (B - A) / 87.0f;
    const float inverse = step > 0 ? 1.0f / step : 0.0f;
    std::vector<int> digits(v.size());
    PointByPoint p;
    auto quantise = [&](std::size_t k, float prev, bool same) {
        if (!b181) {
            digits[k] = 0;
            p.max_error = std::max(p.max_error, std::fabs(prev - v[k]));
            return prev;
        }
        const float diff = v[k] - prev;
        const float x = (diff - lo) * inverse;
        const float d = std::nearbyint(x < 0.0f ? 0.0f : x > 179.0f ? 179.0f : x);
        const float delta = lo + d * step;
        const bool none = same || diff == 0.0f || std::fabs(diff) < std::fabs(diff - delta);
        digits[k] = none ? 180 : static_cast<int>(d);
        const float value = prev + (none ? 0.0f : delta);
        p.max_error = std::max(p.max_error, std::fabs(value - v[k]));
        return value;
    };
    float start = v[0];
    for (int j = 0; j < ny; ++j) {
        const std::size_t k0 = static_cast<std::size_t>(j) * nx;
        start = quantise(k0, start, j == 0 || v[k0] == v[k0 - nx]);
        float value = start;
        for (int i = 1; i < nx; ++i)
            value = quantise(k0 + i, value, v[k0 + i] == v[k0 + i - 1]);
    }
    const int base = b181 ? 181 : 100;
    for (std::size_t k = 0; k < v.size(); k += 2)
        p.words.push_back(
            static_cast<int16_t>(digits[k] * base + (k + 1 < v.size() ? digits[k + 1] : 0)));
    return p;
}

} // namespace

// The encoder works on many rows side by side in the lanes of each copy
// of its loop; every copy's words and largest error are those of the plain
// closed loop, for every shape (one row, one column, sizes that leave
// partial blocks), smooth and rough fields, constants, runs of equal
// values and precisions of the source.
TEST(Pak181Copies, WordsAreThoseOfThePointByPointClosedLoop) {
    const struct {
        int nx, ny;
    } shapes[] = {{1, 1}, {2, 1}, {1, 2},   {1, 41},  {41, 1},  {3, 3},   {7, 5},
                  {8, 8}, {9, 9}, {33, 17}, {17, 70}, {65, 31}, {64, 64}, {130, 97}};
    const struct {
        const char* name;
        float precision;
        float (*f)(int i, int j, uint32_t noise);
    } fields[] = {
        {"smooth", 0.0f,
         [](int i, int j, uint32_t) {
             return 5500.0f + 120.0f * std::sin(0.13f * i) * std::cos(0.07f * j) - 3.0f * j;
         }},
        {"smooth on its source's lattice", 1.0f,
         [](int i, int j, uint32_t) {
             return std::round(5500.0f + 120.0f * std::sin(0.13f * i) * std::cos(0.07f * j));
         }},
        {"rough", 0.0f,
         [](int, int, uint32_t n) { return 280.0f + static_cast<float>(n % 20000) / 997.0f; }},
        {"rough, a precision it does not keep", 0.01f,
         [](int, int, uint32_t n) { return 280.0f + static_cast<float>(n % 20000) / 997.0f; }},
        {"rain: zero with showers", 0.1f,
         [](int i, int j, uint32_t n) {
             return (i + 2 * j) % 7 < 4 ? 0.0f : 0.1f * static_cast<float>(n % 300);
         }},
        {"row starts jump", 0.0f,
         [](int i, int j, uint32_t) { return (j % 2 ? 1000.0f : -1000.0f) + 0.01f * i; }},
        {"constant", 0.0f, [](int, int, uint32_t) { return 273.15f; }},
        {"missing throughout", 0.0f, [](int, int, uint32_t) { return 9.9E31f; }},
    };
    nimbo::testing::for_each_lane_copy([&](auto) {
        for (const auto& s : shapes)
            for (const auto& f : fields) {
                std::vector<float> v(static_cast<std::size_t>(s.nx) * s.ny);
                uint32_t noise = 2463534242u;
                for (int j = 0; j < s.ny; ++j)
                    for (int i = 0; i < s.nx; ++i) {
                        noise ^= noise << 13;
                        noise ^= noise >> 17;
                        noise ^= noise << 5;
                        v[static_cast<std::size_t>(j) * s.nx + i] = f.f(i, j, noise);
                    }
                std::vector<int16_t> words((v.size() + 1) / 2);
                Pak181Grid g = pak181_encode_into(v, s.nx, s.ny, words, f.precision);
                g.words = words;
                const PointByPoint want = point_by_point(v, s.nx, s.ny, g.A, g.B);
                const std::string where =
                    std::string(f.name) + " " + std::to_string(s.nx) + "x" + std::to_string(s.ny);
                ASSERT_EQ(g.words, want.words) << where;
                EXPECT_EQ(g.max_error, want.max_error) << where;
            }
    });
}

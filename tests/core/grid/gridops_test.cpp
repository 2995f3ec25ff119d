/*
 * Runs the grid operators on grids of a few points and compares the results with worked values.
 * The pointwise operators are wrapped in a common function shape, so one table can drive them all
 * through run_middle, which also checks that nothing outside the window is written. The remaining
 * tests call their operators directly and cover missing values, in-place use, empty windows, flag
 * bits, copies, border fill and trace lines. Grids are stored row by row with i running fastest,
 * while windows are given as 1-based inclusive ranges.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/grid/gridops.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace gridops_test {

namespace {

using Grid = std::vector<float>;
// Differs from the expected results in these tables, so a point that still holds it was not
// written.
constexpr float kSentinel = -777.0f;

struct GridOpsTest : nimbo::testing::NimboTest {};

// Runs a two-input operator on a 3 by 1 grid whose window is the middle
// point only: the result must land there and nowhere else.
using PairOp = std::function<void(const float*, const float*, float*)>;

// Operators with a single input ignore b, and their cases put 0 there.
struct PointCase {
    std::string label;
    PairOp op;
    float a, b;
    float expected; // NaN: "not a number" expected
};

// All three input points hold the same value, so an operator that ran past its window would
// overwrite a sentinel at either end instead of passing unnoticed.
float run_middle(const PairOp& op, float a, float b) {
    const Grid in_a{a, a, a}, in_b{b, b, b};
    Grid out{kSentinel, kSentinel, kSentinel};
    op(in_a.data(), in_b.data(), out.data());
    EXPECT_EQ(out[0], kSentinel);
    EXPECT_EQ(out[2], kSentinel);
    return out[1];
}

// The trailing arguments 3, 1, 2, 2, 1, 1 are the grid size followed by the window I1, I2, J1, J2,
// which selects column 2 of row 1. The other wrappers use the same window, as run_middle expects.
PairOp multc(float k) {
    return [k](const float* a, const float*, float* o) { GMULTC(a, o, k, 3, 1, 2, 2, 1, 1); };
}
PairOp addc(float k) {
    return [k](const float* a, const float*, float* o) { GADDC(a, o, k, 3, 1, 2, 2, 1, 1); };
}
// An iop of 0 or 1 adds the two grids, and -1 subtracts the second from the first.
PairOp sumdf(int16_t iop) {
    return
        [iop](const float* a, const float* b, float* o) { GSUMDF(a, b, o, iop, 3, 1, 2, 2, 1, 1); };
}
// An iop of 1 multiplies and -1 divides the first grid by the second.
PairOp mltdv(int16_t iop) {
    return
        [iop](const float* a, const float* b, float* o) { GMLTDV(a, b, o, iop, 3, 1, 2, 2, 1, 1); };
}
PairOp power(float p) {
    return [p](const float* a, const float*, float* o) { GPOWER(a, o, p, 3, 1, 2, 2, 1, 1); };
}
PairOp mgntd() {
    return [](const float* u, const float* v, float* s) { GMGNTD(u, v, s, 3, 1, 2, 2, 1, 1); };
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The marker written for a missing point depends on the operator: GMULTC and GPOWER give 9.9E31,
// the others 1.0E30. The limit for a missing input is not shared either, since GMULTC still
// negates 1.0E25 while GSUMDF takes 2.0E25 as missing. Division by a zero or tiny divisor gives
// 2.0E25 with the divisor's sign, so such a quotient handed on to GSUMDF would come out as 1.0E30.
TEST_F(GridOpsTest, PointwiseFamilyKeepsEachMembersMissingMarker) {
    const std::vector<PointCase> cases = {
        {"GMULTC negates", multc(-1), 5, 0, -5},
        {"GMULTC missing stays 9.9E31", multc(-1), 9.9E31f, 0, 9.9E31f},
        {"GMULTC 1E25 is present", multc(-1), 1.0E25f, 0, -1.0E25f},
        {"GADDC adds", addc(1), 2, 0, 3},
        {"GADDC missing becomes 1.0E30", addc(1), 9.9E31f, 0, 1.0E30f},
        {"GSUMDF sum", sumdf(0), 5, 3, 8},
        {"GSUMDF first minus second", sumdf(-1), 5, 3, 2},
        {"GSUMDF second missing", sumdf(-1), 5, 2.0E25f, 1.0E30f},
        {"GMLTDV product", mltdv(1), 2, 3, 6},
        {"GMLTDV quotient", mltdv(-1), 6, 3, 2},
        {"GMLTDV by zero", mltdv(-1), 2, 0.0f, 2.0E25f},
        {"GMLTDV by minus zero counts as positive", mltdv(-1), 2, -0.0f, 2.0E25f},
        {"GMLTDV by tiny negative", mltdv(-1), 2, -1.0E-30f, -2.0E25f},
        {"GMLTDV first missing", mltdv(1), 3.0E25f, 1, 1.0E30f},
        {"GPOWER square of a negative base", power(2), -8, 0, 64},
        {"GPOWER root of a negative base", power(0.5f), -8, 0, 9.9E31f},
        {"GPOWER NaN result becomes missing", power(1.5f), -8, 0, 9.9E31f},
        {"GPOWER overflow becomes missing", power(200), 2, 0, 9.9E31f},
        {"GPOWER missing input", power(2), 2.0E25f, 0, 9.9E31f},
        {"GPOWER root", power(0.5f), 4, 0, 2},
        {"GMGNTD speed", mgntd(), 3, 4, 5},
        {"GMGNTD missing component", mgntd(), 3, 2.0E25f, 1.0E30f},
        // A value that is no number is missing as well.
        {"GMULTC NaN", multc(-1), kNaN, 0, 9.9E31f},
        {"GADDC NaN", addc(1), kNaN, 0, 1.0E30f},
        {"GSUMDF NaN second", sumdf(0), 5, kNaN, 1.0E30f},
        {"GMLTDV NaN first", mltdv(1), kNaN, 1, 1.0E30f},
        {"GMGNTD NaN component", mgntd(), 3, kNaN, 1.0E30f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FLOAT_EQ(run_middle(c.op, c.a, c.b), c.expected);
    }
}

TEST_F(GridOpsTest, PointwiseOperatorsWorkInPlaceAndSkipEmptyWindows) {
    Grid g{1, 2, 3, 4, 5, 6}; // 3 by 2
    // Window columns 2 to 3 of both rows are doubled in place: 2, 3, 5, 6 become 4, 6, 10, 12, and
    // column 1 stays.
    GMULTC(g.data(), g.data(), 2, 3, 2, 2, 3, 1, 2);
    EXPECT_EQ(g, (Grid{1, 4, 6, 4, 10, 12}));
    // The grid is both inputs and the output here; only column 1 of row 2 is in the window, so 4 +
    // 4 gives 8.
    GSUMDF(g.data(), g.data(), g.data(), 1, 3, 2, 1, 1, 2, 2);
    EXPECT_EQ(g, (Grid{1, 4, 6, 8, 10, 12}));
    GADDC(g.data(), g.data(), 100, 3, 2, 3, 2, 1, 2);        // I2 < I1
    GMATH(g.data(), g.data(), "ABSV    ", 3, 2, 1, 3, 2, 1); // J2 < J1
    EXPECT_EQ(g, (Grid{1, 4, 6, 8, 10, 12}));
}

TEST_F(GridOpsTest, GmathFunctionsDomainsAndWords) {
    struct Case {
        const char* word;
        float x, expected, tolerance;
    };
    const std::string sine = "SINE    ";
    // Angles are in degrees, converted with 57.295, which is why ASIN of 1 is 89.9988 and not 90.
    // SQRT keeps the sign of its input, so -4 gives -2, yet 0 gives the missing marker. EXPP of 70
    // is marked missing although e^70, about 2.5E30, would fit in a float. A tolerance of 0 asks
    // for the exact value.
    const Case cases[] = {
        {"SINE    ", 30, 0.5f, 1e-4f},
        {"COSN    ", 60, 0.5f, 1e-4f},
        {"TNGT    ", 45, 1.0f, 1e-4f},
        {"ATAN    ", 1, 0.785398f * 57.295f, 1e-3f},
        {"ALOG    ", 1, 0, 0},
        {"ALOG    ", 0, 1.0E30f, 0},
        {"LG10    ", 100, 2, 1e-6f},
        {"ABSV    ", -3, 3, 0},
        {"ASIN    ", 1, 89.9988f, 1e-3f},
        {"ASIN    ", 1.5f, 1.0E30f, 0},
        {"ACOS    ", 1, 0, 0},
        {"EXPP    ", 0, 1, 0},
        {"EXPP    ", 70, 1.0E30f, 0},
        {"EX10    ", 2, 100, 1e-4f},
        {"EX10    ", 30, 1.0E30f, 0},
        {"INVS    ", 4, 0.25f, 0},
        {"INVS    ", 0, 1.0E25f, 0},
        {"INVS    ", -1.0E-30f, -1.0E25f, 0},
        {"INVS    ", 2.0E25f, 1.0E30f, 0},
        {"SQRT    ", -4, -2, 0},
        {"SQRT    ", 9, 3, 0},
        {"SQRT    ", 0, 1.0E30f, 0},
        {"SINE", 30, 1.0E30f, 0}, // the word must carry its four blanks
        {"sine    ", 30, 1.0E30f, 0},
        {"XXXX    ", 30, 1.0E30f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " of " + std::to_string(c.x));
        Grid in{c.x}, out{kSentinel};
        GMATH(in.data(), out.data(), c.word, 1, 1, 1, 1, 1, 1);
        EXPECT_NEAR(out[0], c.expected, c.tolerance);
    }
    // An input above 1E29 leaves the output point as it was.
    Grid in{5.0E29f, 4}, out{kSentinel, kSentinel};
    GMATH(in.data(), out.data(), "SQRT    ", 2, 1, 1, 2, 1, 1);
    EXPECT_EQ(out, (Grid{kSentinel, 2}));
}

TEST_F(GridOpsTest, ThresholdReplacement) {
    // One value below the threshold, one equal to it, one above it and one missing, so each mode
    // shows what it does at the boundary. The missing value must survive every mode.
    const Grid start{-2, 0, 3, 2.0E25f};
    struct Case {
        const char* label;
        std::function<void(float*)> op;
        Grid expected;
    };
    const auto grplac = [](float val, int16_t mode) {
        return [=](float* a) { GRPLAC(a, 4, 1, 1, 4, 1, 1, val, mode); };
    };
    const auto zeropm = [](int16_t mode) {
        return [=](float* a) { ZEROPM(a, 4, 1, 1, 4, 1, 1, mode); };
    };
    // Modes 1 and -1 clamp to the threshold from above and below, while 11 and -11 write 1.0E30
    // instead. The boundary differs: 11 also replaces a value equal to the threshold, -11 keeps
    // it.
    const std::vector<Case> cases = {
        {"GRPLAC 1 at 0", grplac(0, 1), {-2, 0, 0, 2.0E25f}},
        {"GRPLAC 11 at 0", grplac(0, 11), {-2, 1.0E30f, 1.0E30f, 2.0E25f}},
        {"GRPLAC -1 at 0", grplac(0, -1), {0, 0, 3, 2.0E25f}},
        {"GRPLAC -11 at 0", grplac(0, -11), {1.0E30f, 0, 3, 2.0E25f}},
        {"ZEROPM 1", zeropm(1), {-2, 0, 1.0E-25f, 2.0E25f}},
        {"ZEROPM -1", zeropm(-1), {-1.0E-25f, 0, 3, 2.0E25f}},
        {"ZEROPM 0", zeropm(0), {1.0E-25f, 1.0E-25f, 3, 2.0E25f}},
        {"ZEROPM 10", zeropm(10), {-2, 0, 1.0E30f, 2.0E25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The operators change the grid in place, so each case needs its own copy of the start
        // values.
        Grid g = start;
        c.op(g.data());
        EXPECT_EQ(g, c.expected);
    }
}

TEST_F(GridOpsTest, ConstantGridMarksTheFirstPoint) {
    Grid g(6, kSentinel);
    ACONST(g.data(), 3, 2, 10);
    EXPECT_FLOAT_EQ(g[0], 10.01f);
    EXPECT_EQ(std::count(g.begin() + 1, g.end(), 10.0f), 5);
    // A constant of 0 leaves the first point unmarked, unlike the 10 above, which became 10.01
    // there.
    ACONST(g.data(), 3, 2, 0);
    EXPECT_EQ(g, Grid(6, 0.0f));
}

TEST_F(GridOpsTest, DistanceFromAPoint) {
    // Reference point, one degree north, missing latitude.
    Grid lat{40, 41, 9.9E31f}, lon{100, 100, 100};
    Grid dist(3);
    HDIST(lat.data(), lon.data(), 3, 1, 40, 100, dist.data());
    EXPECT_NEAR(dist[0], 0, 1e-3);
    EXPECT_NEAR(dist[1], 111111.1, 0.1);
    EXPECT_GT(dist[2], 1.0E30f);

    // Two degrees apart across 180 at the equator, DIST in place of LAT.
    Grid lat2{0}, lon2{179};
    // The longitudes differ by 358 degrees, which must count as 2. As the output overwrites LAT,
    // the latitude of a point has to be read before its distance is stored.
    HDIST(lat2.data(), lon2.data(), 1, 1, 0, -179, lat2.data());
    EXPECT_NEAR(lat2[0], 2 * 111111.1, 1);
}

TEST_F(GridOpsTest, RotateIntoASectionDirection) {
    struct Case {
        float x1, y1, x2, y2;
        float u, v; // expected at the point with old (u, v) = (3, 4)
    };
    // With (c, s) the unit vector from the first point to the second, U = c u + s v and V = c v -
    // s u. For the last case c is -1 and s is 0, giving -3 and -4; the length 5 has no effect.
    // Coincident points have no direction, so the winds stay as they are.
    const Case cases[] = {
        {0, 0, 1, 0, 3, 4},  // along x: unchanged
        {0, 0, 0, 1, 4, -3}, // along y: U = v, V = -u
        {2, 2, 2, 2, 3, 4},  // coincident: unchanged
        {0, 0, -5, 0, -3, -4},
    };
    for (const auto& c : cases) {
        Grid u{3}, v{4};
        ROTATE(u.data(), v.data(), 1, 1, c.x1, c.y1, c.x2, c.y2);
        EXPECT_FLOAT_EQ(u[0], c.u);
        EXPECT_FLOAT_EQ(v[0], c.v);
    }
}

TEST_F(GridOpsTest, HemisphereFlagInTheLowestBit) {
    // The flag changes a value by one unit in the last place at most, so it has to be read from
    // the bits.
    const auto low_bit = [](float x) { return std::bit_cast<uint32_t>(x) & 1u; };
    // 2 by 2: latitudes south, north / north, south.
    const Grid lat{-10, 10, 10, -10};
    // The second value starts with its lowest bit set at a northern point, so the test sees the
    // flag cleared as well as set.
    Grid a{1.0f, std::nextafter(1.0f, 2.0f), 2.5E25f, -3.0f};
    const Grid before = a;
    HEMIFL(a.data(), lat.data(), 2, 2, "P");
    EXPECT_EQ(low_bit(a[0]), 1u);
    EXPECT_EQ(low_bit(a[1]), 0u);
    EXPECT_EQ(a[2], before[2]); // 1E25 or more is left alone
    EXPECT_EQ(low_bit(a[3]), 1u);
    for (int k : {0, 1, 3})
        EXPECT_NEAR(a[k], before[k], std::fabs(before[k]) * 1e-6);
    // Applying it again leaves the flag bits as they are.
    const Grid once = a;
    HEMIFL(a.data(), lat.data(), 2, 2, "P");
    EXPECT_EQ(a, once);

    // "X" and "T" skip the first row and column; "T" takes B(1,1).
    Grid t{2, 2, 2, 2};
    HEMIFL(t.data(), lat.data(), 2, 2, "TIME");
    EXPECT_EQ(low_bit(t[3]), 1u);
    EXPECT_EQ(t[0], 2.0f);
    EXPECT_EQ(t[1], 2.0f);
    EXPECT_EQ(t[2], 2.0f);
    // With "Z" the flag set by the previous call is cleared, and the first point stays unflagged
    // although its latitude is south.
    HEMIFL(t.data(), lat.data(), 2, 2, "Z");
    EXPECT_EQ(t, (Grid{2, 2, 2, 2}));
    // A low byte of 0xFF (-1) becomes 0 or 1.
    const float ff = std::bit_cast<float>(0x3f8000ffu);
    // Setting only the lowest bit would leave 0xFF as it is; the expected 0x01 shows that the
    // whole low byte is replaced.
    Grid x{0, 0, 0, ff};
    HEMIFL(x.data(), lat.data(), 2, 2, "X"); // B(2,2) = -10: flag 1
    EXPECT_EQ(std::bit_cast<uint32_t>(x[3]), 0x3f800001u);
}

TEST_F(GridOpsTest, CopiesAndSwaps) {
    Grid a{1, 2, 3, 4}, b{5, 6, 7, 8};
    // Mode 1 exchanges the two grids, so a second call restores both; mode 0, used below, copies
    // the first grid into the second.
    GCOPY(a.data(), b.data(), 2, 2, 1);
    EXPECT_EQ(a, (Grid{5, 6, 7, 8}));
    GCOPY(a.data(), b.data(), 2, 2, 1);
    EXPECT_EQ(a, (Grid{1, 2, 3, 4}));
    EXPECT_EQ(b, (Grid{5, 6, 7, 8}));
    // Bit patterns survive, NaN payloads included.
    a[0] = std::bit_cast<float>(0x7fa00001u);
    GCOPY(a.data(), b.data(), 2, 2, 0);
    // A NaN is unequal even to itself, so the copy can only be checked through its bits.
    EXPECT_EQ(std::bit_cast<uint32_t>(b[0]), 0x7fa00001u);
    // A count of zero must copy nothing: otherwise b[0] would become 2 here.
    COPY1(a.data() + 1, b.data(), 0);
    COPY(a.data(), b.data(), 2, 0);
    EXPECT_EQ(std::bit_cast<uint32_t>(b[0]), 0x7fa00001u);
    COPY1(a.data() + 1, b.data(), 2);
    EXPECT_EQ(b, (Grid{2, 3, 3, 4}));
}

TEST_F(GridOpsTest, BorderFillFromTheWindow) {
    // Two layers of a 4 by 3 grid inside 5 by 4 storage; window i 2..3, j 2..2.
    const int nxd = 5, nyd = 4;
    Grid a(nxd * nyd * 2, 0.0f);
    // Rows are nxd apart and layers nxd * nyd apart, whatever part of the storage is in use: (4,
    // 3) in layer 1 is index (1 * 4 + 2) * 5 + 3 = 33.
    const auto at = [&](int i, int j, int k) -> float& {
        return a[(k * nyd + j - 1) * nxd + i - 1];
    };
    for (int k = 0; k < 2; ++k) {
        // Adding k makes the layers differ, so a border filled from the wrong layer would show.
        at(2, 2, k) = 10.0f + k;
        at(3, 2, k) = 20.0f + k;
        at(5, 1, k) = -1; // outside nx: untouched
    }
    FILLIT(a.data(), nxd, nyd, 2, 4, 3, 2, 3, 2, 2);
    for (int k = 0; k < 2; ++k) {
        // Each border point takes the nearest window point, corners included. Column 5 and row 4
        // lie in the storage but outside the 4 by 3 grid, and must keep their values.
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(at(1, j, k), 10.0f + k);
            EXPECT_EQ(at(2, j, k), 10.0f + k);
            EXPECT_EQ(at(3, j, k), 20.0f + k);
            EXPECT_EQ(at(4, j, k), 20.0f + k);
        }
        EXPECT_EQ(at(5, 1, k), -1.0f);
        EXPECT_EQ(at(1, 4, k), 0.0f);
    }
    // The whole grid as window changes nothing.
    const Grid before = a;
    FILLIT(a.data(), nxd, nyd, 2, nxd, nyd, 1, nxd, 1, nyd);
    EXPECT_EQ(a, before);
}

TEST_F(GridOpsTest, TraceLines) {
    // The flag is global and must be set before the operators run, since the checks look for lines
    // already captured.
    nimbo::TRCFLG = true;
    Grid g{1};
    GMULTC(g.data(), g.data(), 2, 1, 1, 1, 1, 1, 1);
    HEMIFL(g.data(), g.data(), 1, 1, "P");
    EXPECT_TRUE(nimbo::runlog::captured_contains("gmultc start  1 1 1 1"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("gmultc end"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("hemifl start P"));
}

} // namespace

} // namespace gridops_test

// Contour lines traced through small hand-made grids: the border order,
// the exit order per entry edge, the edge fractions, closed rings, the
// tolerance rule and the stop at two crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "diagnostics/convective/contour_lines.h"

namespace {

using nimbo::ContourLines;
using Points = std::vector<std::pair<float, float>>;
using Field = std::function<float(int, int)>; // of the 1-based column and row (row 1 south)

std::vector<float> make(int nx, int ny, const Field& f) {
    std::vector<float> a(static_cast<std::size_t>(nx * ny));
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            a[static_cast<std::size_t>((j - 1) * nx + i - 1)] = f(i, j);
    return a;
}

ContourLines trace(int nx, int ny, const Field& f, float c, float tol = 1e-6f) {
    const auto a = make(nx, ny, f);
    std::vector<uint8_t> flags;
    const int32_t count = nimbo::flag_crossings(a.data(), nx, ny, c, flags);
    ContourLines lines;
    nimbo::trace_contour_lines(a.data(), nx, ny, c, tol, flags, count, lines);
    return lines;
}

Points line(const ContourLines& l, int k) {
    Points p;
    for (int32_t m = l.start[k]; m < l.start[k + 1]; ++m)
        p.emplace_back(l.x[static_cast<std::size_t>(m)], l.y[static_cast<std::size_t>(m)]);
    return p;
}

struct OpenCase {
    const char* entry;
    Field f;
    float c;
    Points expected;
};

TEST(ContourLines, OpenLineEnteringThroughEachBorder) {
    const OpenCase cases[] = {
        {"north",
         [](int i, int) { return float(i); },
         2.5f,
         {{2.5f, 4}, {2.5f, 3}, {2.5f, 2}, {2.5f, 1}}},
        {"east",
         [](int, int j) { return float(j); },
         2.5f,
         {{4, 2.5f}, {3, 2.5f}, {2, 2.5f}, {1, 2.5f}}},
        {"south",
         [](int i, int j) { return float(i + j); },
         3.5f,
         {{2.5f, 1}, {2, 1.5f}, {1.5f, 2}, {1, 2.5f}}},
        {"west",
         [](int i, int j) { return float(i) + 2.0f * std::fabs(float(j) - 2.5f); },
         2.5f,
         {{1, 3.25f}, {1.5f, 3}, {1.5f, 2}, {1, 1.75f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const ContourLines l = trace(4, 4, c.f, c.c);
        ASSERT_EQ(l.lines(), 1);
        const Points p = line(l, 0);
        ASSERT_EQ(p.size(), c.expected.size());
        for (std::size_t k = 0; k < p.size(); ++k) {
            EXPECT_FLOAT_EQ(p[k].first, c.expected[k].first) << k;
            EXPECT_FLOAT_EQ(p[k].second, c.expected[k].second) << k;
        }
    }
}

TEST(ContourLines, ClosedRingStartsAtTheFirstInteriorCrossingFromTheTop) {
    // A diamond around (3, 3): twelve crossings of 1.5, none on the border.
    const ContourLines l = trace(
        5, 5, [](int i, int j) { return float(std::abs(i - 3) + std::abs(j - 3)); }, 1.5f);
    ASSERT_EQ(l.lines(), 1);
    const Points p = line(l, 0);
    ASSERT_EQ(p.size(), 12u);
    const Points head = {{3, 4.5f}, {3.5f, 4}, {4, 3.5f}, {4.5f, 3}};
    for (std::size_t k = 0; k < head.size(); ++k) {
        EXPECT_FLOAT_EQ(p[k].first, head[k].first) << k;
        EXPECT_FLOAT_EQ(p[k].second, head[k].second) << k;
    }
    // Around the ring: every point one half cell from the next, the last
    // next to the first.
    for (std::size_t k = 0; k < p.size(); ++k) {
        const auto& q = p[(k + 1) % p.size()];
        EXPECT_NEAR(std::hypot(q.first - p[k].first, q.second - p[k].second), std::sqrt(0.5), 1e-5)
            << k;
    }
}

TEST(ContourLines, ToleranceRulePutsNearlyFlatEdgesOnTheirSecondPoint) {
    const Field g = [](int i, int) { return float(i); }; // 1, 2, 3
    EXPECT_FLOAT_EQ(trace(3, 3, g, 1.25f, 0.1f).x[0], 1.25f);
    EXPECT_FLOAT_EQ(trace(3, 3, g, 1.25f, 1.0f).x[0], 2.0f);
}

TEST(ContourLines, NoLineStartsOnceTwoCrossingsOrFewerAreLeft) {
    // Four short north-south lines of two crossings each: three are traced.
    const Field f = [](int i, int) { return float(i % 2); };
    EXPECT_EQ(trace(5, 2, f, 0.5f).lines(), 3);
    EXPECT_EQ(trace(3, 2, f, 0.5f).lines(), 1);
    EXPECT_EQ(trace(2, 2, f, 0.5f).lines(), 0);
    // Missing values cut the lines.
    const ContourLines cut = trace(
        4, 4, [](int i, int j) { return j == 2 ? 9.9e31f : float(i); }, 2.5f);
    ASSERT_EQ(cut.lines(), 1);
    EXPECT_EQ(line(cut, 0).size(), 2u);
}

} // namespace

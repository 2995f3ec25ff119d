// The lines of one contour level: crossings on their edges, open lines from
// border to border or to missing data, closed rings, and a reference table
// of crossing points made by an independent contouring library.
#include "planview/contour_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "contour_fields.h"

namespace nimbo {
namespace {

using testing::Field;

// The value along the edge a crossing point lies on, linearly interpolated.
double value_on_edge(const Field& g, float x, float y) {
    const bool on_row = y == std::floor(y), on_column = x == std::floor(x);
    EXPECT_TRUE(on_row || on_column) << x << "," << y;
    if (on_row) {
        const int32_t i = std::min(static_cast<int32_t>(std::floor(x)), g.nx - 1);
        const double t = x - i;
        const int32_t j = static_cast<int32_t>(y);
        return g.at(i, j) * (1 - t) + g.at(i + 1, j) * t;
    }
    const int32_t j = std::min(static_cast<int32_t>(std::floor(y)), g.ny - 1);
    const double t = y - j;
    const int32_t i = static_cast<int32_t>(x);
    return g.at(i, j) * (1 - t) + g.at(i, j + 1) * t;
}

bool on_border(const Field& g, float x, float y) {
    return x == 1 || x == static_cast<float>(g.nx) || y == 1 || y == static_cast<float>(g.ny);
}

std::size_t points(const LevelLines& l) {
    std::size_t n = 0;
    for (const ContourLine& line : l.lines)
        n += line.x.size();
    return n;
}

struct Shape {
    const char* name;
    Field field;
    double level;
    int32_t missing;
};

std::vector<Shape> shapes() {
    Field holed = testing::paraboloid(30, 24, 15.3, 12.6);
    testing::punch(holed, 13, 10, 5);
    return {
        {"paraboloid", testing::paraboloid(30, 24, 15.3, 12.6), 40.5, 0},
        {"tilted plane", testing::tilted_plane(25, 20), 61.1, 0},
        {"saddle", testing::saddle(21, 21, 10.7, 11.2), 9.3, 0},
        {"saddle through its middle", testing::saddle(21, 21, 10.7, 11.2), 0.113, 0},
        {"paraboloid with a missing block", holed, 12.25, 25},
    };
}

TEST(ContourWalk, EveryCrossingLiesOnItsLevelAlongItsEdge) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        float lo = 1e30f, hi = -1e30f;
        for (float v : s.field.v)
            if (!is_missing(v)) lo = std::min(lo, v), hi = std::max(hi, v);
        const double range = hi - lo;
        const LevelLines l =
            contour_level_lines(s.field.v, s.field.nx, s.field.ny, s.level, range / 10, s.missing);
        ASSERT_GE(l.crossings, 3);
        ASSERT_FALSE(l.lines.empty());
        for (const ContourLine& line : l.lines)
            for (std::size_t k = 0; k < line.x.size(); ++k)
                EXPECT_NEAR(value_on_edge(s.field, line.x[k], line.y[k]), s.level, 1e-5 * range);
    }
}

TEST(ContourWalk, RingsCloseOnceAndOpenLinesRunBorderToBorder) {
    // The bowl: one closed ring, drawn once, ending where it began.
    const Field bowl = testing::paraboloid(30, 24, 15.3, 12.6);
    LevelLines l = contour_level_lines(bowl.v, bowl.nx, bowl.ny, 40.5, 10, 0);
    ASSERT_EQ(l.lines.size(), 1u);
    const ContourLine& ring = l.lines[0];
    EXPECT_FALSE(ring.from_border);
    EXPECT_EQ(ring.x.front(), ring.x.back());
    EXPECT_EQ(ring.y.front(), ring.y.back());
    EXPECT_EQ(points(l),
              static_cast<std::size_t>(l.crossings) + 1); // every edge once, the start twice

    // The plane: each line starts and ends on the border, every edge taken once.
    const Field plane = testing::tilted_plane(25, 20);
    for (double level : {20.5, 61.1, 100.9}) {
        l = contour_level_lines(plane.v, plane.nx, plane.ny, level, 10, 0);
        ASSERT_EQ(l.lines.size(), 1u) << level;
        const ContourLine& line = l.lines[0];
        EXPECT_TRUE(line.from_border);
        EXPECT_TRUE(on_border(plane, line.x.front(), line.y.front()));
        EXPECT_TRUE(on_border(plane, line.x.back(), line.y.back()));
        EXPECT_EQ(points(l), static_cast<std::size_t>(l.crossings));
    }

    // The saddle's level through its middle: four arms from the border.
    const Field s = testing::saddle(21, 21, 10.7, 11.2);
    l = contour_level_lines(s.v, s.nx, s.ny, 0.113, 10, 0);
    EXPECT_EQ(points(l), static_cast<std::size_t>(l.crossings));
    for (const ContourLine& line : l.lines) {
        EXPECT_TRUE(line.from_border);
        EXPECT_TRUE(on_border(s, line.x.back(), line.y.back()));
    }
}

TEST(ContourWalk, LinesStopAtMissingData) {
    Field g = testing::paraboloid(30, 24, 15.3, 12.6);
    testing::punch(g, 13, 10, 5);                // columns 13-17, rows 10-14
    g.at(13, 12) = g.at(17, 10) = std::nanf(""); // not a number is missing too
    // A ring of radius 3.5 around (15.3, 12.6) runs through the block.
    const LevelLines l = contour_level_lines(g.v, g.nx, g.ny, 12.25, 10, 25);
    ASSERT_GE(l.lines.size(), 2u);
    for (const ContourLine& line : l.lines) {
        EXPECT_FALSE(line.from_border);
        for (std::size_t k = 0; k < line.x.size(); ++k) {
            const bool inside = line.x[k] > 12 && line.x[k] < 18 && line.y[k] > 9 && line.y[k] < 15;
            EXPECT_FALSE(inside) << line.x[k] << "," << line.y[k];
        }
        // Both ends next to the block: on an edge touching a missing point.
        for (std::size_t k : {std::size_t{0}, line.x.size() - 1}) {
            const float x = line.x[k], y = line.y[k];
            EXPECT_TRUE(x >= 11 && x <= 19 && y >= 8 && y <= 16) << x << "," << y;
        }
    }
    EXPECT_EQ(points(l), static_cast<std::size_t>(l.crossings));
}

TEST(ContourWalk, TooFewCrossingsOrTooSmallAGridGiveNoLine) {
    // The level cuts only the corner cell: two crossings.
    Field g = testing::make_field(5, 5, [](double i, double j) { return i + j; });
    LevelLines l = contour_level_lines(g.v, 5, 5, 2.5, 1, 0);
    EXPECT_EQ(l.crossings, 2);
    EXPECT_TRUE(l.lines.empty());
    for (auto [nx, ny] : {std::pair{1, 5}, std::pair{5, 1}, std::pair{0, 0}}) {
        l = contour_level_lines(g.v, nx, ny, 4.5, 1, 0);
        EXPECT_TRUE(l.lines.empty());
    }
    // All missing, and a grid shorter than its size says.
    const Field empty = testing::make_field(4, 4, [](double, double) { return GMISS; });
    EXPECT_TRUE(contour_level_lines(empty.v, 4, 4, 1, 1, 16).lines.empty());
    EXPECT_TRUE(
        contour_level_lines(std::span<const float>(g.v).first(10), 5, 5, 4.5, 1, 0).lines.empty());
}

// The table written by make_contour_reference.py: per field its size and
// values, then per level the crossing points of the reference library.
struct Reference {
    Field field;
    std::map<double, std::vector<std::pair<double, double>>> crossings;
};

std::vector<Reference> read_reference() {
    std::ifstream in(std::string(NIMBO_TEST_DIR) + "/planview/data/contour_reference.txt");
    std::vector<Reference> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word == "field") {
            Reference r;
            s >> r.field.nx >> r.field.ny;
            float v;
            while (s >> v)
                r.field.v.push_back(v);
            out.push_back(r);
        } else if (word == "level") {
            double level, x, y;
            s >> level;
            auto& c = out.back().crossings[level];
            while (s >> x >> y)
                c.emplace_back(x, y);
        }
    }
    return out;
}

// Many levels traced together give each level's lines as tracing it
// alone does, point for point: levels in any order, repeated, on a grid
// value, outside the field, with missing points, and lines cut short.
TEST(ContourWalk, ManyLevelsAtOnceAsEachAlone) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const std::vector<double> levels{s.level, 9.3,  -1e6, 0.113, s.level,         40.5,
                                         61.1,    12.0, 2.0,  1e6,   s.field.at(3, 4)};
        const ContourGrid grid(s.field.v, s.field.nx, s.field.ny);
        for (const std::size_t longest : {kContourLinePoints, std::size_t{7}}) {
            const std::vector<LevelLines> together = grid.lines(levels, 3.0, s.missing, longest);
            ASSERT_EQ(together.size(), levels.size());
            for (std::size_t k = 0; k < levels.size(); ++k) {
                SCOPED_TRACE(levels[k]);
                const LevelLines alone = grid.lines(levels[k], 3.0, s.missing, longest);
                EXPECT_EQ(together[k].crossings, alone.crossings);
                ASSERT_EQ(together[k].lines.size(), alone.lines.size());
                for (std::size_t l = 0; l < alone.lines.size(); ++l) {
                    EXPECT_EQ(together[k].lines[l].x, alone.lines[l].x);
                    EXPECT_EQ(together[k].lines[l].y, alone.lines[l].y);
                    EXPECT_EQ(together[k].lines[l].from_border, alone.lines[l].from_border);
                }
            }
        }
    }
}

// A level's lines hold for every step their range allows: traced at such a
// step they come out the same. Beside the shapes, a plane with one edge
// whose values differ by 0.0004, which a step of 0.4 or more takes as flat
// (its crossing on the second point).
TEST(ContourWalk, LinesHoldForTheStepsTheySayTheyHoldFor) {
    std::vector<Shape> all = shapes();
    all.push_back({"a plane with a flat edge",
                   testing::make_field(12, 10,
                                       [](double i, double) {
                                           return i <= 5 ? i : i < 7 ? 5.0004 : i - 1;
                                       }),
                   5.0002, 0});
    for (const Shape& s : all) {
        SCOPED_TRACE(s.name);
        const ContourGrid grid(s.field.v, s.field.nx, s.field.ny);
        const LevelLines at = grid.lines(s.level, 0.3, s.missing);
        int moved = 0;
        for (const double step : {0.01, 0.3, 0.35, 0.5, 3.0, 50.0, 5000.0}) {
            SCOPED_TRACE(step);
            const LevelLines other = grid.lines(s.level, step, s.missing);
            bool same = other.lines.size() == at.lines.size();
            for (std::size_t l = 0; same && l < at.lines.size(); ++l)
                same = other.lines[l].x == at.lines[l].x && other.lines[l].y == at.lines[l].y;
            if (at.same_for_step(step)) {
                EXPECT_TRUE(same);
            }
            moved += !same;
        }
        if (std::string(s.name) == "a plane with a flat edge") {
            EXPECT_TRUE(at.same_for_step(0.35));
            EXPECT_FALSE(at.same_for_step(0.5));
            EXPECT_EQ(moved, 4); // 0.5 and wider
        }
    }
}

TEST(ContourWalk, CrossingsMatchTheReferenceLibrary) {
    const std::vector<Reference> refs = read_reference();
    ASSERT_EQ(refs.size(), 2u);
    for (const Reference& r : refs) {
        const auto [lo, hi] = std::minmax_element(r.field.v.begin(), r.field.v.end());
        const double range = *hi - *lo;
        ASSERT_FALSE(r.crossings.empty());
        for (const auto& [level, expected] : r.crossings) {
            SCOPED_TRACE(level);
            const LevelLines l =
                contour_level_lines(r.field.v, r.field.nx, r.field.ny, level, range / 10, 0);
            // Each crossing once (a ring's start taken twice counts once).
            std::vector<std::pair<double, double>> got;
            for (const ContourLine& line : l.lines)
                for (std::size_t k = 0; k < line.x.size(); ++k)
                    got.emplace_back(line.x[k], line.y[k]);
            std::sort(got.begin(), got.end());
            got.erase(std::unique(got.begin(), got.end()), got.end());
            std::vector<std::pair<double, double>> want = expected;
            std::sort(want.begin(), want.end());
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k].first, want[k].first, 1e-5 * range);
                EXPECT_NEAR(got[k].second, want[k].second, 1e-5 * range);
            }
        }
    }
}

} // namespace
} // namespace nimbo

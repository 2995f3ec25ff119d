#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "graphics/fill.h"
#include "graphics/raster.h"
#include "kit/recorder.h"

namespace {

using nimbo::Recorder;
using nimbo::testing::DrawingTest;

class Fills : public DrawingTest {
  protected:
    static void fill(const Pixels& p) {
        std::vector<int32_t> x, y;
        for (auto [a, b] : p) {
            x.push_back(a);
            y.push_back(b);
        }
        nimbo::DrawStatus st = nimbo::DrawStatus::from_number(-1);
        IFILL(x, y, st);
        EXPECT_EQ(st, nimbo::kNoFailure);
    }
};

TEST_F(Fills, PolygonsAreClippedToTheWindow) {
    Recorder r;
    fill({{100, 100}, {300, 120}, {200, 300}});
    EXPECT_EQ(polygons(r), (std::vector<Pixels>{{{100, 100}, {300, 120}, {200, 300}}}));
    EXPECT_EQ(r.named("IGrFillPattern").at(0).args.at(0), 4);

    // The right half beyond the window's right edge is cut at it.
    r.clear();
    nimbo::VIEWPT.right = 500;
    fill({{400, 300}, {600, 300}, {600, 500}, {400, 500}});
    EXPECT_EQ(polygons(r), (std::vector<Pixels>{{{400, 300}, {500, 300}, {500, 500}, {400, 500}}}));
    EXPECT_TRUE(lit(500, 400));
    EXPECT_TRUE(lit(400, 300)); // the boundary pixels are filled too
    EXPECT_FALSE(lit(501, 400));
    nimbo::VIEWPT.right = 1000;

    // One vertex beyond the upper left corner: the quadrilateral of the
    // entry point, the two inside vertices and the exit point.
    r.clear();
    fill({{-100, 900}, {300, 700}, {100, 300}});
    EXPECT_EQ(polygons(r), (std::vector<Pixels>{{{100, 800}, {300, 700}, {100, 300}, {0, 600}}}));
    EXPECT_TRUE(lit(50, 650));
    EXPECT_FALSE(lit(5, 795)); // the window's corner stays unfilled

    // Two points; and a polygon around the whole window without a vertex
    // inside or an edge across it.
    r.clear();
    fill({{100, 100}, {200, 200}});
    fill({{-10, -10}, {1010, -10}, {1010, 810}, {-10, 810}});
    EXPECT_EQ(r.count("IGrPolygon"), 0u);
}

TEST_F(Fills, InvisibleEdgesAddTheCornerOfTheTable) {
    // Rows: region of the edge's end P; columns: region of its start Q.
    const std::array<const char*, 8> names{"UL", "A", "UR", "L", "R", "LL", "B", "LR"};
    const char* table[8][8] = {
        {"LT", "LT", "LT", "LT", "RT", "LT", "LB", "LB"},
        {"LT", "", "RT", "LT", "RT", "LT", "", "RT"},
        {"RT", "RT", "RT", "LT", "RT", "RB", "RB", "RT"},
        {"LT", "LT", "LT", "", "", "LB", "LB", "LB"},
        {"RT", "RT", "RT", "", "", "RB", "RB", "RB"},
        {"LB", "LT", "LT", "LB", "RB", "LB", "LB", "LB"},
        {"LB", "", "RB", "LB", "RB", "LB", "", "RB"},
        {"RT", "RT", "RB", "LB", "RB", "RB", "RB", "RB"},
    };
    // Points of each region, near the window and far from it.
    const auto candidates = [](int region) {
        const std::vector<int32_t> xs[3] = {{-10, -5000}, {10, 500, 990}, {1010, 6000}};
        const std::vector<int32_t> ys[3] = {{810, 5000}, {10, 400, 790}, {-10, -5000}};
        static const int col[8] = {0, 1, 2, 0, 2, 0, 1, 2}, row[8] = {0, 0, 0, 1, 1, 2, 2, 2};
        Pixels out;
        for (int32_t x : xs[col[region]])
            for (int32_t y : ys[row[region]])
                out.emplace_back(x, y);
        return out;
    };
    const auto corner_name = [](std::pair<int32_t, int32_t> c) -> std::string {
        return std::string(c.first == 0 ? "L" : "R") + (c.second == 0 ? "B" : "T");
    };
    for (int p = 0; p < 8; ++p) {
        for (int q = 0; q < 8; ++q) {
            SCOPED_TRACE(std::string("P ") + names[p] + ", Q " + names[q]);
            std::optional<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>> edge;
            for (auto qp : candidates(q))
                for (auto pp : candidates(p)) {
                    bool visible = true;
                    int32_t a, b, c, d;
                    ICLIP(qp.first, qp.second, pp.first, pp.second, a, b, c, d, visible);
                    if (!visible && !edge) edge = {{qp, pp}};
                }
            if (!edge) {
                // Opposite sides: every such edge crosses the window.
                EXPECT_STREQ(table[p][q], "");
                continue;
            }
            Recorder r;
            // A vertex inside, then the invisible edge from Q to P.
            fill({{500, 400}, edge->first, edge->second});
            const auto polys = polygons(r);
            ASSERT_EQ(polys.size(), 1u);
            const Pixels& poly = polys[0];
            if (std::string(table[p][q]).empty()) {
                EXPECT_EQ(poly.size(), 4u);
            } else {
                ASSERT_EQ(poly.size(), 5u);
                EXPECT_EQ(corner_name(poly[2]), table[p][q]);
            }
        }
    }
}

} // namespace

// Gridded values, boxes and extreme marks.
#include "planview/gridded_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "contour_fields.h"
#include "core/io/binio.h"
#include "graphics/drawing_fixture.h"
#include "graphics/page_file.h"
#include "kit/recorder.h"
#include "maps/records.h"
#include "planview/plot_positions.h"
#include "planview/value_glyphs.h"
#include "shell/records.h"

namespace nimbo {
namespace {

// One glyph call: its pen points in pixels from its first point.
using Shape = std::vector<std::array<int, 3>>;

class GriddedValues : public testing::DrawingTest {
  protected:
    // The glyph calls drawn by `draw`, split at the glyph routines' brackets
    // (pen 19) in the page file.
    std::vector<Shape> glyphs(const std::function<void()>& draw) {
        const auto page = open_page();
        draw();
        std::vector<Shape> out;
        bool inside = false;
        for (const auto& r : records(page)) {
            const float x = get_f32(r.data()), y = get_f32(r.data() + 4);
            const int32_t pen = get_i32(r.data() + 10);
            const int px = static_cast<int>(std::lround(x * PNLBLK.width));
            const int py = static_cast<int>(std::lround(y * PNLBLK.height));
            if (pen == 19) {
                inside = py == 0;
                if (inside) out.emplace_back();
            } else if (inside && (pen == 2 || pen == 3)) {
                out.back().push_back({px, py, pen});
            }
        }
        for (Shape& s : out)
            for (std::size_t k = s.size(); k-- > 0;)
                s[k][0] -= s[0][0], s[k][1] -= s[0][1];
        PAGUNT = 0;
        return out;
    }
    Shape digits(float value, float size = 0.01f) {
        const auto g = glyphs([&] { PLOTDG(0.5f, 0.5f, value, size, 0); });
        return g.at(0);
    }
    Shape letter(char c, float size = 0.01f) {
        const auto g = glyphs([&] { PLOTXN(0.5f, 0.5f, size, c, 1); });
        return g.at(0);
    }
    static void only(float v) {
        PNLBLK.contour_low = v - 0.001f;
        PNLBLK.contour_high = v + 0.001f;
    }
};

TEST_F(GriddedValues, ValuesShowFourSignificantFigures) {
    struct Case {
        float maximum, value, shown;
    };
    for (const Case c : {Case{1013, 1013, 1013}, Case{30, 25.3f, 2530}, Case{0.5f, 0.25f, 2500},
                         Case{-7.5f, -3.2f, -3200}}) {
        SCOPED_TRACE(c.value);
        testing::Field g = testing::make_field(3, 3, [](double, double) { return 0.0; });
        g.at(3, 3) = c.maximum;
        g.at(2, 2) = c.value;
        only(c.value);
        const auto drawn = glyphs([&] { PRTVAL(g.v, 3, 3, 0, 0.01f, 0, -0.01f, "DAT", ""); });
        ASSERT_EQ(drawn.size(), c.value == c.maximum ? 2u : 1u);
        for (const Shape& d : drawn)
            EXPECT_EQ(d, digits(c.shown));
    }
    EXPECT_NE(digits(2530), digits(2500)); // the comparison sees the digits
    // A value that rounds to 0 prints "0", without a minus sign.
    EXPECT_EQ(digits(-0.2f), digits(0));
    EXPECT_NE(digits(-1), digits(1));
}

TEST_F(GriddedValues, ExtremeMarks) {
    const Shape H = letter('H'), L = letter('L');
    const auto count = [](const std::vector<Shape>& g, const Shape& s) {
        return std::count(g.begin(), g.end(), s);
    };
    // A plane's extremes lie on the edge, where the drawn grid was cut: no
    // mark there, not even at a corner. An inner hill and hollow are
    // marked; "DAT" writes the value at every other point.
    testing::Field plane = testing::make_field(7, 7, [](double i, double j) { return i + 10 * j; });
    auto g = glyphs([&] { PRTVAL(plane.v, 7, 7, 0, 0.01f, 0, 0, "MXN", "HILO"); });
    EXPECT_TRUE(g.empty());
    plane.at(3, 3) = 100;
    plane.at(5, 5) = -100;
    g = glyphs([&] { PRTVAL(plane.v, 7, 7, 0, 0.01f, 0, 0, "DAT", "HILO"); });
    EXPECT_EQ(g.size(), 49u);
    EXPECT_EQ(count(g, H), 1);
    EXPECT_EQ(count(g, L), 1);
    EXPECT_EQ(count(g, digits(770)), 1); // 77 of at most 100

    // A missing neighbour spoils the mark; "MXMN" without "DAT" draws only marks.
    plane.at(3, 2) = GMISS;
    g = glyphs([&] { PRTVAL(plane.v, 7, 7, 0, 0.01f, 0, 0, "MXN", "HILO"); });
    EXPECT_EQ(g, std::vector<Shape>{L});
    g = glyphs([&] { PRTVAL(plane.v, 7, 7, 0, 0.01f, 0, 0, "MXN", "MXMN"); });
    EXPECT_EQ(g, std::vector<Shape>{letter('N')});

    // A 3 by 3 plateau in a bowl gets no mark; a single lowest point does.
    testing::Field bowl =
        testing::make_field(7, 7, [](double i, double j) { return 20 + std::hypot(i - 4, j - 4); });
    for (int i = 3; i <= 5; ++i)
        for (int j = 3; j <= 5; ++j)
            bowl.at(i, j) = 10;
    only(10);
    EXPECT_TRUE(glyphs([&] { PRTVAL(bowl.v, 7, 7, 0, 0.01f, 0, 0, "MXN", "HILO"); }).empty());
    bowl.at(4, 4) = 9;
    only(9);
    EXPECT_EQ(glyphs([&] { PRTVAL(bowl.v, 7, 7, 0, 0.01f, 0, 0, "MXN", "LOWS"); }),
              std::vector<Shape>{L});
}

TEST_F(GriddedValues, MarksOfAFineGridStayReadable) {
    // A 145 x 73 grid: its digits shrink to the cell, its marks stay at
    // least 16 pixels high.
    testing::Field g = testing::make_field(145, 73, [](double i, double j) {
        return 1000 + 20 * std::exp(-((i - 70) * (i - 70) + (j - 30) * (j - 30)) / 50.0);
    });
    const auto marks = glyphs([&] { PRTVAL(g.v, 145, 73, 0, 0.01f, 0, 0, "MXN", "HILO"); });
    ASSERT_EQ(marks.size(), 1u);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const auto& p : marks[0]) {
        x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
    }
    EXPECT_GE(y1 - y0, 15);
    EXPECT_GE(x1 - x0, 10);
}

TEST_F(GriddedValues, BoxesAndTheDigitSize) {
    // Box width 2 x 0.333 x box size; box size = (|size| / 0.01 + 1) x the
    // digit size, which is 0.01 within a fifth of a cell, and at least 0.004.
    const auto cell = [](int32_t nx, int32_t ny) {
        std::vector<float> x{0, 1}, y{0, 0};
        CTRANS(x, y, 2, nx, ny);
        return x[1] - x[0];
    };
    struct Case {
        int32_t n;
        float size, digit, factor;
    };
    const Case cases[] = {
        {3, -0.005f, 0.01f, 1.5f},                // BOX0
        {3, -0.05f, 0.01f, 6},                    // BOX9
        {20, -0.005f, 0.2f * cell(20, 20), 1.5f}, // a fifth of a cell
        {120, -0.005f, 0.004f, 1.5f},             // never below 0.004
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << " " << c.size);
        testing::Field g =
            testing::make_field(c.n, c.n, [](double i, double j) { return i + 1000 * j; });
        only(g.at(2, 2));
        Recorder r;
        PRTVAL(g.v, c.n, c.n, 0, c.size, 0, 0, "BOX0", "");
        std::vector<double> x;
        for (const KitCall& k : r.calls())
            if (k.name == "IGrLineTo" || k.name == "IGrMoveTo") x.push_back(k.args[0]);
        ASSERT_EQ(x.size(), 12u);
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        EXPECT_NEAR(*hi - *lo, 2 * 0.333 * c.factor * c.digit, 1e-6);
    }
}

} // namespace
} // namespace nimbo

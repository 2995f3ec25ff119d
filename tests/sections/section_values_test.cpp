// The printed values of a section: their texts in the field's unit where
// the columns have room, their boxes on their level lines and inside the
// frame, clear of the lines drawn before them and of each other, and the
// labels at the frame's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sections/section_values.h"
#include "support/fixtures.h"

namespace section_values_test {

namespace {

using nimbo::SectionPlace;
using nimbo::SectionQuantity;
using nimbo::TextBox;

constexpr float M = 9.9E31f;

class SectionValuesTest : public nimbo::testing::NimboTest {
  protected:
    // Nine columns 42 pixels apart (the points in columns 2 to 7, a level
    // label column left of them) and five rows 38 pixels apart (row 0 under
    // the frame), like a section of the GFS run.
    static SectionPlace place(float column_step = 42) {
        SectionPlace p;
        for (int i = 0; i < 9; ++i)
            p.column_x.push_back(100 + column_step * static_cast<float>(i));
        for (int j = 0; j < 5; ++j)
            p.row_y.push_back(60 + 38 * static_cast<float>(j));
        p.first_column = 2;
        p.last_column = 7;
        p.char_width = 9;
        p.char_height = 9;
        return p;
    }
    // The grid's values at the points, rows 1 to 4; missing elsewhere.
    static std::vector<float> grid(const std::vector<float>& level_values) {
        std::vector<float> g(9 * 5, M);
        for (int j = 1; j < 5; ++j)
            for (int i = 2; i <= 7; ++i)
                g[static_cast<std::size_t>(j * 9 + i)] =
                    level_values[static_cast<std::size_t>(j - 1)] + 0.7f * static_cast<float>(i);
        return g;
    }
    static bool intersect(const TextBox& a, const TextBox& b) {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    }
    static void expect_apart(const std::vector<TextBox>& boxes) {
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(intersect(boxes[a], boxes[b]))
                    << boxes[a].text << " and " << boxes[b].text;
    }
};

TEST_F(SectionValuesTest, TextsInTheUnitWithTheirHemisphere) {
    struct Case {
        float value;
        int decimals;
        SectionQuantity q;
        const char* text;
    };
    const Case cases[] = {
        {85.4f, 0, SectionQuantity::kValue, "85"},
        {-45.64f, 1, SectionQuantity::kValue, "-45.6"},
        {-0.04f, 1, SectionQuantity::kValue, "0.0"},
        {45, 0, SectionQuantity::kLatitude, "45N"},
        {-20.5f, 1, SectionQuantity::kLatitude, "20.5S"},
        {0, 0, SectionQuantity::kLatitude, "0"},
        {120, 0, SectionQuantity::kLongitude, "120W"},
        {-30, 0, SectionQuantity::kLongitude, "30E"},
        {180, 0, SectionQuantity::kLongitude, "180"},
        // Run on past 180 along a section: the place it is.
        {-190, 0, SectionQuantity::kLongitude, "170W"},
        {185.5f, 1, SectionQuantity::kLongitude, "174.5E"},
        {-180.02f, 0, SectionQuantity::kLongitude, "180"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nimbo::section_value_text(c.value, c.decimals, c.q), c.text) << c.value;
}

// Relative humidity in per cent and temperatures in degrees, to a tenth
// where the columns are wide enough; a vorticity has no room in its unit
// and leaves out a power of ten.
TEST_F(SectionValuesTest, ValuesKeepTheirUnitWhereTheyFit) {
    struct Case {
        std::vector<float> levels;
        float column_step;
        int power;
        const char* first;
    };
    const Case cases[] = {
        {{85.4f, 60, 40, 20}, 42, 0, "87"}, // 85.4 + 1.4
        {{85.4f, 60, 40, 20}, 60, 0, "86.8"},
        {{-45.6f, -20, 0, 15}, 42, 0, "-44"}, // no room for tenths
        {{-45.6f, -20, 0, 15}, 80, 0, "-44.2"},
        {{1.2e-4f, 0.8e-4f, 0.5e-4f, 0.2e-4f}, 42, -6, "121"},
    };
    for (const Case& c : cases) {
        std::vector<float> g = grid(c.levels);
        // Vorticity-sized steps between the points.
        if (c.power != 0)
            for (float& v : g)
                if (v != M) v = 1.2e-4f + (v - 1.2e-4f) * 1e-6f;
        const auto v = nimbo::lay_out_section_values(g, 9, 5, place(c.column_step), -0.01f, -1e30f,
                                                     1e30f, SectionQuantity::kValue);
        EXPECT_EQ(v.power, c.power) << c.first;
        ASSERT_FALSE(v.boxes.empty());
        EXPECT_EQ(v.boxes.front().text, c.first);
    }
}

// Each value stands on its level's line, between the frame's sides, clear
// of the upright lines the picture already holds (above and below the
// level's line) and of every other text; the level labels stand left of the
// frame on their lines, the latitudes under it with their hemisphere.
TEST_F(SectionValuesTest, BoxesOnTheirLinesInsideTheFrameApart) {
    const SectionPlace p = place();
    const float frame_left = p.column_x[2], frame_right = p.column_x[7];
    const float frame_bottom = p.row_y[1];
    // Upright coordinate lines at every second point, as the section's
    // latitude lines fall.
    const std::vector<float> upright = {p.column_x[3] + 3, p.column_x[5] + 3};
    const auto clear = [&](const TextBox& b) {
        for (const float x : upright)
            if (b.left - 2 <= x && x <= b.right + 2) return false;
        return true;
    };
    for (const float offset : {-0.01f, 0.4f, -0.48f}) {
        SCOPED_TRACE(offset);
        std::vector<float> g = grid({85.4f, 60, 40, 20});
        const auto values = nimbo::lay_out_section_values(g, 9, 5, p, offset, -1e30f, 1e30f,
                                                          SectionQuantity::kValue, clear);
        ASSERT_EQ(values.boxes.size(), 24u);
        EXPECT_GE(values.clearance, 2);
        for (const TextBox& b : values.boxes) {
            EXPECT_GE(b.left, frame_left) << b.text;
            EXPECT_LE(b.right, frame_right) << b.text;
            EXPECT_TRUE(clear(b)) << b.text;
            // On one level line, the same way off its middle on every row.
            int on = 0;
            for (const float row : p.row_y)
                if (b.bottom < row && row < b.top) {
                    ++on;
                    EXPECT_NEAR(0.5f * (b.bottom + b.top) - row, offset * p.char_height, 0.01f)
                        << b.text;
                }
            EXPECT_EQ(on, 1) << b.text;
        }
        expect_apart(values.boxes);
    }

    // The level labels (column 1) and the latitudes (row 0), as the
    // section's set-up lines print them one after the other.
    std::vector<float> levels(9 * 5, M), latitudes(9 * 5, M);
    for (int j = 1; j < 5; ++j)
        levels[static_cast<std::size_t>(j * 9 + 1)] = 1000 - 150 * static_cast<float>(j - 1);
    for (int i = 2; i <= 7; ++i)
        latitudes[static_cast<std::size_t>(i)] = 45 - 0.55f * static_cast<float>(i - 2);
    std::vector<TextBox> all = nimbo::lay_out_section_values(levels, 9, 5, p, -0.01f, -1e30f,
                                                             1e30f, SectionQuantity::kValue)
                                   .boxes;
    ASSERT_EQ(all.size(), 4u);
    for (const TextBox& b : all) {
        EXPECT_LE(b.right, frame_left) << b.text;
        EXPECT_TRUE(b.text == "1000" || b.text == "850" || b.text == "700" || b.text == "550")
            << b.text;
    }
    const auto positions = nimbo::lay_out_section_values(latitudes, 9, 5, p, 0.4f, -1e30f, 1e30f,
                                                         SectionQuantity::kLatitude)
                               .boxes;
    // "44.5N" is wider than a column: every second one.
    ASSERT_EQ(positions.size(), 3u);
    for (const TextBox& b : positions) {
        EXPECT_LT(b.top, frame_bottom) << b.text;
        EXPECT_EQ(b.text.back(), 'N') << b.text;
        EXPECT_NE(b.text.find('.'), std::string::npos) << b.text;
    }
    all.insert(all.end(), positions.begin(), positions.end());
    expect_apart(all);
}

// A section whose frame reaches the picture's sides: the longitudes under
// it, the ends among them, stand whole inside the picture and apart, the
// end's own label kept where the one before it would touch it.
TEST_F(SectionValuesTest, LabelsUnderTheFrameStayInsideThePicture) {
    SectionPlace p = place();
    p.picture_width = p.column_x[7] + 8;
    std::vector<float> west(9 * 5, M);
    for (int i = 2; i <= 7; ++i)
        west[static_cast<std::size_t>(i)] = -170 - 1.9f * static_cast<float>(i - 2);
    const auto labels =
        nimbo::lay_out_section_values(west, 9, 5, p, 0.2f, -1e30f, 1e30f,
                                      SectionQuantity::kLongitude)
            .boxes;
    ASSERT_GE(labels.size(), 2u);
    for (const TextBox& b : labels) {
        EXPECT_GE(b.left, 0) << b.text;
        EXPECT_LE(b.right, p.picture_width) << b.text;
    }
    EXPECT_EQ(labels.back().text, "179.5E");
    expect_apart(labels);
}

// Six, twelve and nineteen levels (the most a section takes) over the
// frames of a panel and of a quarter: every value's box centred on its
// level's line within 2 pixels, whatever the room between the lines, the
// top and bottom rows as the others.
TEST_F(SectionValuesTest, ValuesAreCentredOnTheirLevels) {
    for (const int levels : {6, 12, 19})
        for (const float height : {560.0f, 250.0f}) {
            SCOPED_TRACE(::testing::Message() << levels << " levels over " << height);
            SectionPlace p = place();
            p.row_y.clear();
            const float step = height / static_cast<float>(levels - 1);
            for (int j = 0; j <= levels; ++j)
                p.row_y.push_back(60 + step * static_cast<float>(j));
            // A readable size that leaves room between the lines, as the
            // drawing chooses it.
            p.char_height = std::clamp(std::min(0.4f * step, 42 / 4.5f), 7.2f, 15.0f);
            p.char_width = p.char_height;
            const int ny = levels + 1;
            std::vector<float> g(static_cast<std::size_t>(9 * ny), M);
            for (int j = 1; j < ny; ++j)
                for (int i = 2; i <= 7; ++i)
                    g[static_cast<std::size_t>(j * 9 + i)] = static_cast<float>(j);
            const auto v = nimbo::lay_out_section_values(g, 9, ny, p, -0.01f, -1e30f, 1e30f,
                                                         SectionQuantity::kValue);
            ASSERT_EQ(v.boxes.size(), static_cast<std::size_t>(6 * levels));
            for (const TextBox& b : v.boxes) {
                const auto level = static_cast<std::size_t>(std::stoi(b.text));
                EXPECT_NEAR(0.5f * (b.bottom + b.top), p.row_y[level], 2.0f) << b.text;
            }
            expect_apart(v.boxes);
        }
}

} // namespace

} // namespace section_values_test

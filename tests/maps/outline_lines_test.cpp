// The line rules of map outlines, on points whose plot position is their
// longitude (x) and latitude (y) in ten-thousandths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "maps/outline_lines.h"

using namespace nimbo;

namespace {

struct Pen {
    float x, y;
    int32_t code;
    bool operator==(const Pen&) const = default;
};
std::vector<Pen> pens;
void pen(float x, float y, int32_t code) {
    pens.push_back({std::round(x * 1000) / 1000, std::round(y * 1000) / 1000, code});
}

// A point (x, y) in plot fractions; `last` marks it.
struct P {
    float x, y;
    bool last = false;
};

std::vector<Pen> draw(const std::vector<std::vector<P>>& records, int32_t thinning = 1) {
    pens.clear();
    OutlineLines lines(
        thinning,
        [](std::span<const float> lat, std::span<float> lon, std::span<float> x,
           std::span<float> y) {
            std::copy(lon.begin(), lon.end(), x.begin());
            std::copy(lat.begin(), lat.end(), y.begin());
        },
        pen);
    lines.start_file();
    for (const auto& record : records) {
        std::vector<RawOutlinePoint> raw;
        for (const P& p : record) {
            const auto lat = static_cast<int32_t>(std::lround(p.y * 10000));
            raw.push_back({p.last ? (lat >= 0 ? lat + 5000000 : lat - 5000000) : lat,
                           static_cast<int32_t>(std::lround(p.x * 10000))});
        }
        lines.record(raw, kTenThousandthsForm);
    }
    return pens;
}

TEST(OutlineLines, MarkedPointsCloseTheirPolylineWhenTheNextPointArrives) {
    const P end{0.6f, 0.5f, true};
    EXPECT_EQ(
        draw({{{0.1f, 0.1f}, {0.2f, 0.1f}, {0.3f, 0.1f, true}, {0.5f, 0.5f}, end, end}}),
        (std::vector<Pen>{
            {0.1f, 0.1f, 3}, {0.2f, 0.1f, 2}, {0.3f, 0.1f, 2}, {0.5f, 0.5f, 3}, {0.6f, 0.5f, 2}}));
    // Without the file's closing repeat the last polyline stays undrawn;
    // the buffer carries from record to record.
    EXPECT_EQ(draw({{{0.1f, 0.1f}, {0.2f, 0.1f}}, {{0.3f, 0.1f, true}, {0.5f, 0.5f}, end}}),
              (std::vector<Pen>{{0.1f, 0.1f, 3}, {0.2f, 0.1f, 2}, {0.3f, 0.1f, 2}}));
}

TEST(OutlineLines, JumpsAndOutsideSegmentsBreakTheLine) {
    // Across the map's back side: 0.2 to 0.9 is not joined and the point
    // after the gap is dropped.
    EXPECT_EQ(
        draw({{{0.1f, 0.5f},
               {0.2f, 0.5f},
               {0.9f, 0.5f},
               {0.95f, 0.5f},
               {1.0f, 0.5f, true},
               {1.0f, 0.5f, true}}}),
        (std::vector<Pen>{{0.1f, 0.5f, 3}, {0.2f, 0.5f, 2}, {0.95f, 0.5f, 3}, {1.0f, 0.5f, 2}}));
    // A segment wholly left of the area is not drawn; the one entering it
    // starts the polyline.
    EXPECT_EQ(
        draw(
            {{{-0.3f, 0.5f}, {-0.1f, 0.5f}, {0.2f, 0.5f}, {0.4f, 0.5f, true}, {0.4f, 0.5f, true}}}),
        (std::vector<Pen>{{-0.1f, 0.5f, 3}, {0.2f, 0.5f, 2}, {0.4f, 0.5f, 2}}));
    // Both ends beyond opposite edges: outside as well.
    EXPECT_EQ(draw({{{0.5f, -0.2f}, {0.5f, 1.2f}, {0.5f, 1.2f, true}, {0.5f, 1.2f, true}}}),
              std::vector<Pen>{});
}

TEST(OutlineLines, HeldPointsAreDrawnEvery249) {
    std::vector<P> line;
    for (int32_t k = 0; k < 300; ++k)
        line.push_back({0.001f * static_cast<float>(k), 0.5f});
    line.push_back({0.3f, 0.5f, true});
    line.push_back({0.3f, 0.5f, true});
    const std::vector<Pen> drawn = draw({line});
    // Points 1 to 249 in one run; point 250 starts the next.
    ASSERT_EQ(drawn.size(), 249u + 52u);
    EXPECT_EQ(drawn[0].code, 3);
    EXPECT_EQ(drawn[248], (Pen{0.248f, 0.5f, 2}));
    EXPECT_EQ(drawn[249], (Pen{0.249f, 0.5f, 3}));
}

TEST(OutlineLines, ThinningAndTheCornerException) {
    // Every other point; the marked point and a record's last are kept.
    EXPECT_EQ(draw({{{0.1f, 0.1f},
                     {0.2f, 0.1f},
                     {0.3f, 0.1f},
                     {0.4f, 0.1f},
                     {0.5f, 0.1f, true},
                     {0.5f, 0.1f, true}}},
                   2),
              (std::vector<Pen>{{0.1f, 0.1f, 3}, {0.3f, 0.1f, 2}, {0.5f, 0.1f, 2}}));
    // After a jump the next point is drawn though thinning would skip it.
    EXPECT_EQ(draw({{{0.1f, 0.5f},
                     {0.15f, 0.5f},
                     {0.9f, 0.5f},
                     {0.95f, 0.5f},
                     {0.96f, 0.5f},
                     {1.0f, 0.5f, true},
                     {1.0f, 0.5f, true}}},
                   2),
              (std::vector<Pen>{{0.95f, 0.5f, 3}, {0.96f, 0.5f, 2}, {1.0f, 0.5f, 2}}));
    // A buffer starting exactly at (0, 0) is never drawn.
    EXPECT_EQ(draw({{{0, 0},
                     {0.1f, 0.1f},
                     {0.2f, 0.2f, true},
                     {0.3f, 0.3f},
                     {0.4f, 0.4f, true},
                     {0.4f, 0.4f, true}}}),
              std::vector<Pen>{});
}

} // namespace

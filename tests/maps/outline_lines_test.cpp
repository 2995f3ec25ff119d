// The line rules of map outlines, on points whose plot position is their
// longitude (x) and latitude (y) in ten-thousandths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "maps/outline_lines.h"
#include "support/fixtures.h"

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

// The plot position is the point's own longitude and latitude.
void as_plotted(std::span<const float> lat, std::span<float> lon, std::span<float> x,
                std::span<float> y) {
    std::copy(lon.begin(), lon.end(), x.begin());
    std::copy(lat.begin(), lat.end(), y.begin());
}

std::vector<RawOutlinePoint> stored(const std::vector<P>& record) {
    std::vector<RawOutlinePoint> raw;
    for (const P& p : record) {
        const auto lat = static_cast<int32_t>(std::lround(p.y * 10000));
        raw.push_back({p.last ? (lat >= 0 ? lat + 5000000 : lat - 5000000) : lat,
                       static_cast<int32_t>(std::lround(p.x * 10000))});
    }
    return raw;
}

std::vector<Pen> draw(const std::vector<std::vector<P>>& records, int32_t thinning = 1) {
    pens.clear();
    OutlineLines lines(thinning, as_plotted, pen);
    lines.start_file();
    for (const auto& record : records)
        lines.record(stored(record), kTenThousandthsForm);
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

class OutlineFiles : public nimbo::testing::NimboTest {};

// Polylines of every kind, at random: inside the plot, crossing it, wholly
// beyond one side (some ending in a jump, some of one point), beyond two
// sides at once, longer than the held points, through the plot's corner.
std::vector<P> random_polylines(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0, 1);
    const auto at = [&](float lo, float hi) { return lo + (hi - lo) * u(rng); };
    std::vector<P> points;
    const int polylines = 20 + static_cast<int>(rng() % 40);
    for (int k = 0; k < polylines; ++k) {
        const int n = 1 + static_cast<int>(rng() % (rng() % 8 == 0 ? 400 : 12));
        const unsigned kind = rng() % 7;
        for (int i = 0; i < n; ++i) {
            P p{at(0.05f, 0.95f), at(0.05f, 0.95f)};
            if (kind == 1) p.x = at(-0.5f, 1.5f);
            if (kind == 2) p.x = at(1.05f, 1.4f);
            if (kind == 3) p.y = at(-0.8f, -0.02f);
            if (kind == 4) p.x = i + 1 == n ? at(1.7f, 2.0f) : at(1.01f, 1.05f);
            if (kind == 5) p.x = i % 2 == 0 ? at(-0.9f, -0.1f) : at(1.1f, 1.9f);
            if (kind == 6 && i == 0) p = {0, 0};
            points.push_back(p);
        }
        points.back().last = true;
    }
    if (rng() % 3 == 0) points.back().last = false; // the file ends inside a polyline
    return points;
}

// Ten-thousandths records of 250 pairs, some cut short by the end marker;
// the points of each record.
std::vector<std::vector<RawOutlinePoint>> write_outline_file(const std::filesystem::path& path,
                                                             const std::vector<P>& points,
                                                             std::mt19937& rng) {
    std::vector<std::vector<RawOutlinePoint>> records;
    std::ofstream out(path, std::ios::binary);
    const auto put = [&](int32_t v) {
        for (int b = 0; b < 4; ++b)
            out.put(static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xff));
    };
    const std::vector<RawOutlinePoint> raw = stored(points);
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t n =
            std::min<std::size_t>(raw.size() - at, rng() % 2 == 0 ? 250 : 1 + rng() % 250);
        for (std::size_t k = 0; k < 250; ++k) {
            put(k < n ? raw[at + k].lat : kTenThousandthsForm.end_marker);
            put(k < n ? raw[at + k].lon : 0);
        }
        records.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at),
                             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return records;
}

// A file read whole draws what its records given one by one draw, and
// passing the polylines beyond the plot's sides without converting them
// changes none of it, whatever the thinning.
TEST_F(OutlineFiles, PolylinesBeyondTheSidesDrawWhatConvertingThemDraws) {
    const auto beyond = [](const nav::EarthBox& b) {
        return b.lon0 > 1 || b.lon1 < 0 || b.lat0 > 1 || b.lat1 < 0;
    };
    const std::filesystem::path path = folder_.path() / "LINES.MAP";
    std::size_t all = 0, converted = 0;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        std::mt19937 rng(seed);
        const auto records = write_outline_file(path, random_polylines(rng), rng);
        for (const int32_t thinning : {1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", thinning " << thinning);
            pens.clear();
            OutlineLines by_record(thinning, as_plotted, pen);
            by_record.start_file();
            for (const auto& r : records)
                by_record.record(r, kTenThousandthsForm);
            const std::vector<Pen> expected = pens;
            pens.clear();
            OutlineLines every(thinning, as_plotted, pen);
            ASSERT_TRUE(every.file(path, kTenThousandthsForm));
            ASSERT_EQ(pens, expected);
            pens.clear();
            OutlineLines passing(thinning, as_plotted, pen, beyond);
            ASSERT_TRUE(passing.file(path, kTenThousandthsForm));
            ASSERT_EQ(pens, expected);
            all += every.points_converted();
            converted += passing.points_converted();
        }
    }
    EXPECT_LT(converted, all);
    // A long polyline beyond the right side: its last points alone are
    // converted, and the one inside after it is drawn whole.
    std::vector<P> far;
    for (int i = 0; i < 600; ++i)
        far.push_back({1.2f + 0.0005f * static_cast<float>(i), 0.5f});
    far.back().last = true;
    for (const float x : {0.2f, 0.3f, 0.4f, 0.4f})
        far.push_back({x, 0.3f, x == 0.4f});
    std::mt19937 rng(1);
    write_outline_file(path, far, rng);
    pens.clear();
    OutlineLines passing(1, as_plotted, pen, beyond);
    ASSERT_TRUE(passing.file(path, kTenThousandthsForm));
    EXPECT_EQ(pens, (std::vector<Pen>{{0.2f, 0.3f, 3}, {0.3f, 0.3f, 2}, {0.4f, 0.3f, 2}}));
    EXPECT_LE(passing.points_converted(), 4u + 2u);
}

// A point beyond the globe (a longitude of 500 degrees) is left out and
// counted; the point before it ends its polyline, so the line does not
// run on to the point after it.
TEST_F(OutlineFiles, APointBeyondTheGlobeIsLeftOutAndEndsItsPolyline) {
    const std::vector<P> points = {{0.1f, 0.1f},      {0.2f, 0.1f},       {500, 0.1f},
                                   {0.3f, 0.2f},      {0.4f, 0.2f, true}, {0.5f, 0.3f},
                                   {0.6f, 0.3f, true}};
    const std::filesystem::path path = folder_.path() / "GLOBE.MAP";
    {
        std::ofstream out(path, std::ios::binary);
        const std::vector<RawOutlinePoint> raw = stored(points);
        for (std::size_t k = 0; k < 250; ++k)
            for (const int32_t v : {k < raw.size() ? raw[k].lat : kTenThousandthsForm.end_marker,
                                    k < raw.size() ? raw[k].lon : 0})
                for (int b = 0; b < 4; ++b)
                    out.put(static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xff));
    }
    pens.clear();
    OutlineLines lines(1, as_plotted, pen);
    ASSERT_TRUE(lines.file(path, kTenThousandthsForm));
    EXPECT_EQ(pens, (std::vector<Pen>{
                        {0.1f, 0.1f, 3}, {0.2f, 0.1f, 2}, {0.3f, 0.2f, 3}, {0.4f, 0.2f, 2}}));
    EXPECT_EQ(lines.points_read(), 7u);
    EXPECT_EQ(lines.beyond_globe(), 1u);
}

} // namespace

// The hodograph's height bands on columns of the shared GFS run, in one
// panel and in a quarter of four: where the trace takes a band's colour
// (3, 6, 9, 12 km), the band's label stands, and the surface's label by
// the trace's first point.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "graphics/label_layout.h"
#include "kit/surface.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

using GfsHodographBands = StartedGfsRun;

QRgb picture_rgb(int32_t kit) {
    return qRgb(kit & 0xff, (kit >> 8) & 0xff, (kit >> 16) & 0xff) & 0xFFFFFF;
}

// The picture's pixels of one colour, in pixels with rows upward, and
// whether one lies within `reach` of a point.
struct Inked {
    std::vector<PixelPoint> points;
    bool near(PixelPoint p, float reach) const {
        return std::any_of(points.begin(), points.end(), [&](const PixelPoint& q) {
            return std::fabs(q.x - p.x) <= reach && std::fabs(q.y - p.y) <= reach;
        });
    }
};

float distance_to(const PixelBox& b, PixelPoint p) {
    const float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1});
    const float dy = std::max({b.y0 - p.y, 0.0f, p.y - b.y1});
    return std::hypot(dx, dy);
}

// Whether a box of `size` could stand clear with its nearest edge within
// `reach` of the point: inside the frame, a pixel off it, four pixels off
// every line of the board (the trace, the ticks) and apart from every box
// of the board but `own` (the marks, the other labels).
bool room_within(const PixelBox& size, PixelPoint p, float reach, const PixelBox& frame,
                 const PixelBox& own) {
    const float w = size.x1 - size.x0, h = size.y1 - size.y0;
    for (float y = p.y - reach - h; y <= p.y + reach; y += 1)
        for (float x = p.x - reach - w; x <= p.x + reach; x += 1) {
            const PixelBox b{x, y, x + w, y + h};
            if (distance_to(b, p) > reach || b.x0 <= frame.x0 + 1 || b.x1 >= frame.x1 - 1 ||
                b.y0 <= frame.y0 + 1 || b.y1 >= frame.y1 - 1 || LABEL_BOARD.any_line_in(b.grown(4)))
                continue;
            bool apart = true;
            for (const BoardBox& o : LABEL_BOARD.boxes())
                apart =
                    apart && ((o.box.x0 == own.x0 && o.box.y0 == own.y0) || !o.box.intersects(b));
            if (apart) return true;
        }
    return false;
}

// Each band the trace shows has its label (a box of the board inked
// mostly in the band's colour) within 30 pixels of a pixel where the trace
// turns to the band's colour from the band's below it, wherever the trace,
// its marks and the frame leave a box of its size room that near (a trace
// crowding the frame's corner may leave none: the label stands at the
// nearest room); the surface's label within 30 pixels of the trace.
void expect_band_labels(const QImage& picture) {
    const int32_t H = picture.height();
    const HodBlk& h = HODBLK;
    const PixelBox frame{
        static_cast<float>(std::min(h.X0, h.X1)), static_cast<float>(std::min(h.Y0, h.Y1)),
        static_cast<float>(std::max(h.X0, h.X1)), static_cast<float>(std::max(h.Y0, h.Y1))};
    std::vector<PixelBox> labels;
    for (const BoardBox& b : LABEL_BOARD.boxes())
        if (b.line != kMarkBox) labels.push_back(b.box);
    const auto in_a_label = [&](PixelPoint p) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const PixelBox& b) { return b.grown(1).contains(p); });
    };
    // The trace's pixels of each band, outside the labels, and each label
    // box's band (the band colour most of its ink has; -1 for none).
    std::vector<Inked> trace(5);
    std::vector<QRgb> colours;
    for (int32_t band = 0; band < 5; ++band)
        colours.push_back(picture_rgb(wind_band_rgb(band)));
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
            const auto band = std::find(colours.begin(), colours.end(), c) - colours.begin();
            const PixelPoint p{static_cast<float>(x), static_cast<float>(H - 1 - y)};
            if (band < 5 && !in_a_label(p))
                trace[static_cast<std::size_t>(band)].points.push_back(p);
        }
    std::vector<std::vector<PixelBox>> band_labels(5);
    for (const PixelBox& b : labels) {
        std::vector<int32_t> count(5, 0);
        for (auto y = static_cast<int32_t>(std::ceil(b.y0)); y <= static_cast<int32_t>(b.y1); ++y)
            for (auto x = static_cast<int32_t>(std::ceil(b.x0)); x <= static_cast<int32_t>(b.x1);
                 ++x) {
                const QRgb c = picture.pixel(x, H - 1 - y) & 0xFFFFFF;
                const auto band = std::find(colours.begin(), colours.end(), c) - colours.begin();
                if (band < 5) ++count[static_cast<std::size_t>(band)];
            }
        const auto most = std::max_element(count.begin(), count.end());
        if (*most >= 10) band_labels[static_cast<std::size_t>(most - count.begin())].push_back(b);
    }
    ASSERT_GT(trace[0].points.size(), 10u) << "no trace in the lowest band";
    EXPECT_FALSE(band_labels[0].empty()) << "no SFC label";
    for (const PixelBox& b : band_labels[0]) {
        float nearest = 1e9f;
        for (const PixelPoint& p : trace[0].points)
            nearest = std::min(nearest, distance_to(b, p));
        EXPECT_LE(nearest, 30.0f) << "the SFC label at " << b.x0 << "," << b.y0;
    }
    for (std::size_t band = 1; band < 5; ++band) {
        // Where the trace turns to this band's colour from the one below.
        std::vector<PixelPoint> turns;
        for (const PixelPoint& p : trace[band].points)
            if (trace[band - 1].near(p, 2)) turns.push_back(p);
        if (trace[band].points.size() < 10 || turns.empty()) continue;
        SCOPED_TRACE(::testing::Message()
                     << "band " << band << " turning at " << turns[0].x << "," << turns[0].y);
        ASSERT_FALSE(band_labels[band].empty()) << "no label";
        const PixelBox& label = band_labels[band].front();
        float nearest = 1e9f;
        for (const PixelPoint& p : turns)
            nearest = std::min(nearest, distance_to(label, p));
        if (nearest <= 30.0f) continue;
        // Room within 26 pixels of a pixel of the turn: the point the label
        // is placed by lies on the trace's line, within its width and a
        // pixel's cut of every such pixel.
        for (const PixelPoint& p : turns)
            EXPECT_FALSE(room_within(label, p, 26, frame, label))
                << "the label " << nearest << " pixels off, with room nearer";
    }
}

// Ten columns: Houston and points of the plains, the coasts and the
// mountains, the tropics and the south.
constexpr const char* kHodographColumns[] = {
    "LAT29.90N LON95.30W", "LAT29.00N LON93.00W", "LAT35.00N LON97.50W",  "LAT40.00N LON100.00W",
    "LAT45.00N LON90.00W", "LAT41.90N LON87.90W", "LAT39.70N LON105.00W", "LAT33.80N LON118.20W",
    "LAT51.50N LON1.00W",  "LAT12.50S LON60.00W"};

TEST_F(GfsHodographBands, EveryBandLabelledWhereItsColourBegins) {
    for (const bool four : {false, true}) {
        if (four) {
            ASSERT_EQ(nimbo::testing::command_line("4PNL"), kNoFailure);
            ASSERT_EQ(nimbo::testing::command_line("WIN2"), kNoFailure);
        }
        for (const char* column : kHodographColumns) {
            const std::string line = std::string("HODO ") + column;
            SCOPED_TRACE(line + (four ? " in a quarter" : " in one panel"));
            ASSERT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure);
            expect_band_labels(window_image(current_window()));
        }
    }
}

} // namespace

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "kit/markers.h"
#include "kit/trace.h"
#include "soundingviews/hodograph.h"
#include "support/label_checks.h"

namespace {

using nimbo::HODBLK;
using nimbo::HODSTM;
using nimbo::testing::DiagramTest;

class Hodograph : public DiagramTest {
  protected:
    Hodograph() {
        // A box of 500 pixels centred on (300, 300).
        HODBLK.X0 = HODBLK.Y0 = 50;
        HODBLK.X1 = HODBLK.Y1 = 550;
    }
    static void draw(const std::vector<float>& z, const std::vector<float>& d,
                     const std::vector<float>& s, float smax = 50) {
        DRAW_HODO(z, d, s, static_cast<int32_t>(z.size()), -9999, -9999, -9999, -9999, -9999, -9999,
                  smax);
    }
    // The marker numbers drawn, with their pixel positions.
    struct Mark {
        int32_t number, x, y;
        bool operator==(const Mark&) const = default;
    };
    static std::vector<Mark> marks(const nimbo::Recorder& r) {
        std::vector<Mark> out;
        for (const auto& c : r.named("IGrMarker"))
            out.push_back({static_cast<int32_t>(c.args[2]), px(c.args[0]), py(c.args[1])});
        return out;
    }
    static Mark mark_at(int32_t number, float dir, float spd) {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(HODO_TO_PIX(dir, spd, x, y));
        return {number, x, y};
    }
    // The marks drawn are those expected, in order, each at its wind or,
    // where it would cover an earlier mark, beside it on its row (a whole
    // number of marks' widths and two pixels along), and none covers
    // another. The marks moved.
    static int32_t expect_marks_side_by_side(const std::vector<Mark>& drawn,
                                             const std::vector<Mark>& expected) {
        EXPECT_EQ(drawn.size(), expected.size());
        const int32_t half = nimbo::marker_half_pixels() + 1, step = 2 * half + 2;
        int32_t moved = 0;
        for (std::size_t k = 0; k < std::min(drawn.size(), expected.size()); ++k) {
            SCOPED_TRACE(::testing::Message() << "mark " << expected[k].number);
            EXPECT_EQ(drawn[k].number, expected[k].number);
            EXPECT_EQ(drawn[k].y, expected[k].y);
            EXPECT_EQ((drawn[k].x - expected[k].x) % step, 0) << drawn[k].x - expected[k].x;
            moved += drawn[k].x != expected[k].x;
            for (std::size_t j = 0; j < k; ++j)
                EXPECT_TRUE(std::abs(drawn[k].x - drawn[j].x) >= 2 * half + 1 ||
                            std::abs(drawn[k].y - drawn[j].y) >= 2 * half + 1)
                    << "covers mark " << drawn[j].number;
        }
        return moved;
    }
};

TEST_F(Hodograph, ScaleRingsAndLabels) {
    struct Case {
        float smax;
        int32_t range, interval, rings_inside;
    };
    for (const Case& c : {Case{50, 100, 5, 10}, Case{50.5f, 101, 10, 5}, Case{2.4f, 4, 5, 0}}) {
        nimbo::Recorder rec;
        draw({}, {}, {}, c.smax);
        EXPECT_EQ(HODBLK.range, c.range) << c.smax;
        EXPECT_EQ(HODBLK.ring_interval, c.interval) << c.smax;
        // One label a ring (every second where they would touch), the
        // outermost naming the unit, none over another.
        const auto t = texts(rec);
        WGrTextFont(103, 0, 0.013333f, 0.04f); // the labels' font
        const auto labels = hodograph_ring_labels(HODBLK.range / c.interval, c.interval);
        ASSERT_EQ(t.size(), labels.size()) << c.smax;
        ASSERT_EQ(labels.empty(), c.rings_inside == 0) << c.smax;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(t[k], labels[k].text);
            const std::string number = labels[k].text.substr(0, labels[k].text.find(' '));
            EXPECT_EQ(std::stoi(number) % c.interval, 0) << labels[k].text;
            if (k > 0) {
                EXPECT_GT(std::stoi(number), std::stoi(t[k - 1])) << labels[k].text;
            }
            int32_t w = 0, h = 0;
            nimbo::text_extent_pixels(labels[k].text, w, h);
            EXPECT_GE(labels[k].x, 50);
            EXPECT_LE(labels[k].x + static_cast<float>(w), 550);
            EXPECT_GE(labels[k].y - static_cast<float>(h), 50);
            EXPECT_LE(labels[k].y, 550);
            if (k == 0) continue;
            const auto& in = labels[k - 1];
            int32_t wi = 0, hi = 0;
            nimbo::text_extent_pixels(in.text, wi, hi);
            EXPECT_FALSE(labels[k].x < in.x + static_cast<float>(wi) &&
                         in.x < labels[k].x + static_cast<float>(w) &&
                         labels[k].y - static_cast<float>(h) < in.y &&
                         in.y - static_cast<float>(hi) < labels[k].y)
                << labels[k].text;
        }
        if (!labels.empty()) {
            EXPECT_EQ(labels.back().text.substr(labels.back().text.size() - 3), " KT");
        }
        // Rings beyond the box are cut at its edges.
        std::size_t lines = 0;
        for (const auto& call : rec.calls())
            if (call.name == "IGrLineTo" || call.name == "IGrMoveTo") {
                EXPECT_GE(px(call.args[0]), 50);
                EXPECT_LE(px(call.args[0]), 550);
                EXPECT_GE(py(call.args[1]), 50);
                EXPECT_LE(py(call.args[1]), 550);
                lines += call.name == "IGrLineTo";
            }
        EXPECT_GE(lines, 2 + 360u * c.rings_inside) << c.smax;
        EXPECT_EQ(HODBLK.centre_x, 300);
        EXPECT_EQ(HODBLK.centre_y, 300);
    }
    // North up, east right: s = 5 pixels per speed unit.
    int32_t x = 0, y = 0;
    draw({}, {}, {}, 50);
    ASSERT_TRUE(HODO_TO_PIX(270, 20, x, y));
    EXPECT_EQ(x, 300 + 20 * 5);
    EXPECT_EQ(y, 300);
    ASSERT_TRUE(HODO_TO_PIX(180, 20, x, y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 300 + 20 * 5);
}

// Traces along the radius where the rings are labelled (winds from the
// north-east) and across it, past the marks: every label (the rings' and
// the five bands') is drawn, each box clear of every other label, of the
// trace, the ticks and the marks, and inside the box.
TEST_F(Hodograph, LabelsKeepClearOfTheTraceTheMarksAndEachOther) {
    for (const float across : {0.0f, 1.0f}) {
        SCOPED_TRACE(across);
        std::vector<float> z, d, s;
        for (int k = 0; k <= 12; ++k) {
            z.push_back(1000.0f * static_cast<float>(k) + 500);
            d.push_back(45 + across * 20.0f * static_cast<float>(k));
            s.push_back(5.0f * static_cast<float>(k) + 2);
        }
        nimbo::Recorder rec;
        DRAW_HODO(z, d, s, static_cast<int32_t>(z.size()), 225, 20, 250, 30, 200, 10, 70);
        // The marks' boxes went on the board first, then the labels'.
        const auto boxes = nimbo::LABEL_BOARD.boxes();
        const std::size_t marks = rec.named("IGrMarker").size();
        ASSERT_EQ(marks, 6u);
        ASSERT_GE(boxes.size(), marks + 5 + 3);
        std::size_t rings = 0;
        for (const std::string& t : texts(rec))
            rings += !t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) != 0;
        EXPECT_GE(rings, 3u);
        EXPECT_EQ(boxes.size(), marks + 5 + rings);
        for (std::size_t a = marks; a < boxes.size(); ++a) {
            const nimbo::PixelBox& b = boxes[a].box;
            SCOPED_TRACE(::testing::Message() << "label at " << b.x0 << "," << b.y0);
            EXPECT_GT(b.x0, 50);
            EXPECT_LT(b.x1, 550);
            EXPECT_GT(b.y0, 50);
            EXPECT_LT(b.y1, 550);
            for (std::size_t c = 0; c < boxes.size(); ++c)
                if (c != a) {
                    EXPECT_FALSE(b.intersects(boxes[c].box)) << "meets box " << c;
                }
            EXPECT_FALSE(nimbo::LABEL_BOARD.any_line_in(b)) << "crossed by a line";
        }
    }
}

TEST_F(Hodograph, MeanWindAndStormMotions) {
    // The 300-knot level is traced but left out of the means; the missing
    // levels are neither.
    const std::vector<float> z{500, 1500, 2000, 2500, 2600};
    const std::vector<float> d{270, 270, -9999, 270, 270};
    const std::vector<float> s{10, 300, 20, 20, -19423.06f};
    nimbo::Recorder rec;
    DRAW_HODO(z, d, s, 5, 200, 10, 220, 15, 240, 20, 50);
    // Weights by position among the kept levels: (1 x 10 + 3 x 20) / 4.
    EXPECT_NEAR(HODSTM.mean_direction, 270, 1e-3);
    EXPECT_NEAR(HODSTM.mean_speed, 17.5, 1e-3);
    EXPECT_NEAR(HODSTM.direction_30_75, 300, 1e-3);
    EXPECT_NEAR(HODSTM.speed_30_75, 0.75 * 17.5, 1e-3);
    EXPECT_NEAR(HODSTM.direction_15_85, 285, 1e-3);
    EXPECT_NEAR(HODSTM.speed_15_85, 0.85 * 17.5, 1e-3);
    const std::vector<Mark> expected{
        mark_at(40, HODSTM.mean_direction, HODSTM.mean_speed),
        mark_at(28, HODSTM.direction_30_75, HODSTM.speed_30_75),
        mark_at(27, HODSTM.direction_15_85, HODSTM.speed_15_85),
        mark_at(31, 200, 10),
        mark_at(32, 220, 15),
        mark_at(39, 240, 20),
    };
    expect_marks_side_by_side(marks(rec), expected);
    // Motions that coincide (the Corfidi vector on the right mover): both
    // show, side by side.
    {
        nimbo::Recorder again;
        DRAW_HODO(z, d, s, 5, 200, 10, 220, 15, 200, 10, 50);
        std::vector<Mark> same = expected;
        same.back() = mark_at(39, 200, 10);
        EXPECT_GE(expect_marks_side_by_side(marks(again), same), 1);
    }
    // The trace runs towards the 300-knot point as far as the box's right
    // edge, and not beyond.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(HODO_TO_PIX(270, 300, x, y));
    ASSERT_GT(x, 550);
    bool reached = false;
    for (const auto& c : rec.named("IGrLineTo")) {
        reached = reached || (px(c.args[0]) == 550 && py(c.args[1]) == y);
        EXPECT_LE(px(c.args[0]), 550);
    }
    EXPECT_TRUE(reached);

    // Storm motions past north are kept within 0..360.
    draw({100, 900}, {350, 350}, {20, 20});
    EXPECT_NEAR(HODSTM.direction_30_75, 20, 1e-3);
    EXPECT_NEAR(HODSTM.direction_15_85, 5, 1e-3);

    // A first level above 6 km: no storm motions; no level with components:
    // no mean either.
    rec.clear();
    draw({6500, 8000}, {250, 260}, {30, 40});
    EXPECT_EQ(HODSTM.direction_30_75, -9999);
    EXPECT_EQ(HODSTM.speed_15_85, -9999);
    ASSERT_EQ(marks(rec).size(), 1u);
    EXPECT_EQ(marks(rec)[0].number, 40);
    rec.clear();
    draw({100, 200}, {400, 90}, {20, 260});
    EXPECT_EQ(HODSTM.mean_speed, -9999);
    EXPECT_TRUE(marks(rec).empty());
}

TEST_F(Hodograph, TraceBandsLabelsPenAndTraceSwitch) {
    // Bands SFC to 12KM, each labelled where the trace reaches its height,
    // between the levels round it (the 9 km of a band whose only level has
    // no wind among them). One label a band, drawn thin (pen attribute 1),
    // the trace thick (3) again after each.
    const std::vector<float> z{100, 2000, 4000, 5000, 7000, 8000, 13000};
    const std::vector<float> d{180, 200, 220, 240, 260, -9999, 280};
    const std::vector<float> s{10, 15, 20, -9999, 30, 35, 40};
    HODBLK.range = 100; // 5 pixels a knot: every point inside the box
    for (const bool tracing : {false, true}) {
        nimbo::TRCFLG = tracing;
        IGrColourN(WRGB(4, 5, 6));
        nimbo::LABEL_BOARD.clear();
        nimbo::Recorder rec;
        TRACE_HODO(z, d, s, 7);
        std::vector<double> pens;
        for (const auto& c : rec.named("IGrPenAttributes"))
            pens.push_back(c.args[0]);
        EXPECT_EQ(pens, (std::vector<double>{3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1}));
        EXPECT_EQ(rec.named("IGrColourN").back().args[0], WRGB(4, 5, 6));
        EXPECT_FALSE(nimbo::LYRCLR.hodograph_text);

        rec.clear();
        draw(z, d, s);
        EXPECT_EQ(nimbo::TRCFLG, tracing);
    }
    nimbo::TRCFLG = false;
}

// Each band label's box stands beside the point where the trace reaches
// its band's height (the first point for the surface's), where the trace
// takes the band's colour: it does not cover the point and comes within a
// few pixels of it (a few more where the trace leaves it no room nearer).
// Every band the trace reaches is labelled, with levels far apart and
// bands without a level of their own, on six columns of winds.
TEST_F(Hodograph, BandLabelsStandAtTheirHeightsPoints) {
    const std::vector<float> z{100, 2000, 4000, 7000, 13000};
    HODBLK.range = 100; // 5 pixels a knot: every point inside the box
    // Where the trace is at height h: between the levels round it.
    const auto point_at = [&](const std::vector<float>& d, const std::vector<float>& s,
                              float h) {
        std::size_t k = 1;
        while (k + 1 < z.size() && z[k] < h)
            ++k;
        const float t = h <= z[0] ? 0 : (h - z[k - 1]) / (z[k] - z[k - 1]);
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        EXPECT_TRUE(HODO_TO_PIX(d[k - 1], s[k - 1], x0, y0));
        EXPECT_TRUE(HODO_TO_PIX(d[k], s[k], x1, y1));
        return std::pair{x0 + t * static_cast<float>(x1 - x0), y0 + t * static_cast<float>(y1 - y0)};
    };
    const std::vector<std::vector<float>> directions{
        {180, 200, 220, 260, 300}, {270, 270, 270, 270, 270}, {90, 120, 180, 240, 300},
        {200, 220, 240, 250, 255}, {0, 45, 90, 135, 180},     {300, 260, 220, 200, 190}};
    const std::vector<float> s{10, 15, 20, 30, 40};
    for (const std::vector<float>& d : directions) {
        SCOPED_TRACE(d[0]);
        nimbo::LABEL_BOARD.clear();
        nimbo::Recorder rec;
        TRACE_HODO(z, d, s, 5);
        // The points drawn while the pen is thin, label by label.
        std::vector<std::vector<std::pair<int32_t, int32_t>>> labels;
        bool thin = false;
        for (const auto& c : rec.calls()) {
            if (c.name == "IGrPenAttributes") {
                thin = c.args[0] == 1;
                if (thin) labels.emplace_back();
            } else if (thin && (c.name == "IGrPolyLine" || c.name == "IGrPolygon" ||
                                c.name == "IGrLineTo" || c.name == "IGrMoveTo")) {
                for (std::size_t k = 0; k + 1 < c.args.size(); k += 2)
                    labels.back().push_back({px(c.args[k]), py(c.args[k + 1])});
            }
        }
        labels.pop_back(); // the pen attribute 1 at the end
        ASSERT_EQ(labels.size(), 5u);
        for (std::size_t k = 0; k < labels.size(); ++k) {
            ASSERT_FALSE(labels[k].empty()) << k;
            const auto [fx, fy] = point_at(d, s, 3000.0f * static_cast<float>(k));
            const auto x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy);
            int32_t x1 = 1 << 20, y1 = 1 << 20, x2 = -(1 << 20), y2 = -(1 << 20);
            for (const auto& [u, v] : labels[k]) {
                x1 = std::min(x1, u), x2 = std::max(x2, u);
                y1 = std::min(y1, v), y2 = std::max(y2, v);
            }
            const bool covers = x1 < x && x < x2 && y1 < y && y < y2;
            const int32_t gap = std::max({x1 - x, x - x2, y1 - y, y - y2});
            EXPECT_FALSE(covers) << k << ": box " << x1 << "," << y1 << " " << x2 << "," << y2
                                 << ", point " << x << "," << y;
            EXPECT_LE(gap, 12) << k << ": box " << x1 << "," << y1 << " " << x2 << "," << y2
                               << ", point " << x << "," << y;
        }
    }
}

} // namespace

// The layout of line labels: on their lines, clear of every other label and
// line, one on every line long enough, more along long ones.
#include "graphics/label_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace nimbo::label_layout_test {
namespace {

LabelLine straight(PixelPoint a, PixelPoint b, float width = 36, float height = 10) {
    LabelLine l;
    const int n = 40;
    for (int k = 0; k <= n; ++k)
        l.points.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
    l.width = width;
    l.height = height;
    return l;
}

LabelLine circle(PixelPoint c, float r) {
    LabelLine l;
    for (int k = 0; k <= 90; ++k) {
        const double t = 2 * std::numbers::pi * k / 90;
        l.points.push_back(
            {c.x + r * static_cast<float>(std::cos(t)), c.y + r * static_cast<float>(std::sin(t))});
    }
    l.closed = true;
    l.width = 36;
    l.height = 10;
    return l;
}

LabelRules rules() {
    LabelRules r;
    r.area = {0, 0, 1300, 800};
    return r;
}

// Every label: inside the area, on its own line (its centre on it), apart
// from every other label, and no line but its own (near it) and nothing of
// `earlier` inside its box.
void expect_clear(const std::vector<LabelLine>& lines, const LineIndex& earlier,
                  const std::vector<LabelPlace>& places, const LabelRules& r) {
    LineIndex own;
    for (std::size_t i = 0; i < lines.size(); ++i)
        own.add_line(lines[i].points, static_cast<int32_t>(i));
    for (std::size_t a = 0; a < places.size(); ++a) {
        const LabelPlace& p = places[a];
        SCOPED_TRACE(::testing::Message() << "label " << a << " of line " << p.line);
        EXPECT_GE(p.box.x0, r.area.x0);
        EXPECT_LE(p.box.x1, r.area.x1);
        EXPECT_GE(p.box.y0, r.area.y0);
        EXPECT_LE(p.box.y1, r.area.y1);
        const PixelBox dot{p.centre.x - 0.5f, p.centre.y - 0.5f, p.centre.x + 0.5f,
                           p.centre.y + 0.5f};
        bool on_line = false;
        own.each_segment_in(dot, [&](const SegmentInfo& g) {
            on_line = on_line || g.line == static_cast<int32_t>(p.line);
            return true;
        });
        EXPECT_TRUE(on_line);
        for (std::size_t b = a + 1; b < places.size(); ++b)
            EXPECT_FALSE(p.box.intersects(places[b].box)) << "and label " << b;
        own.each_segment_in(p.box, [&](const SegmentInfo& g) {
            EXPECT_EQ(g.line, static_cast<int32_t>(p.line));
            return true;
        });
        EXPECT_FALSE(earlier.any_line_in(p.box));
        EXPECT_FALSE(earlier.any_box_meets(p.box));
    }
}

std::vector<int> labels_per_line(const std::vector<LabelPlace>& places, std::size_t lines) {
    std::vector<int> n(lines, 0);
    for (const LabelPlace& p : places)
        ++n[p.line];
    return n;
}

TEST(LabelLayout, EveryLongLineGetsLabelsClearOfTheOthers) {
    // Lines 18 pixels apart (a label and its margins take 14), a slanted
    // pair, a ring, a line too short for a label and one long enough for
    // three.
    std::vector<LabelLine> lines;
    for (int k = 0; k < 8; ++k)
        lines.push_back(straight({100, 100.0f + 18 * k}, {500, 100.0f + 18 * k}));
    lines.push_back(straight({600, 100}, {900, 400}));
    lines.push_back(straight({660, 100}, {960, 400}));
    lines.push_back(circle({1100, 300}, 60));
    lines.push_back(straight({100, 700}, {170, 700}));
    lines.push_back(straight({100, 600}, {1250, 600}));
    const LineIndex none;
    const LabelRules r = rules();
    const std::vector<LabelPlace> places = place_line_labels(lines, none, r);
    expect_clear(lines, none, places, r);
    const std::vector<int> n = labels_per_line(places, lines.size());
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_GE(n[i], 1) << "line " << i;
    EXPECT_EQ(n[11], 0);
    EXPECT_EQ(n[12], 3);

    // Lines closer than a label's height: only where a label touches no
    // neighbour, which on a packed bundle is its outer lines at most.
    std::vector<LabelLine> packed;
    for (int k = 0; k < 6; ++k)
        packed.push_back(straight({100, 100.0f + 6 * k}, {500, 100.0f + 6 * k}));
    const std::vector<LabelPlace> few = place_line_labels(packed, none, r);
    expect_clear(packed, none, few, r);
    for (const LabelPlace& p : few)
        EXPECT_TRUE(p.line == 0 || p.line == 5) << p.line;
}

// Upright lines a little wider apart than a label (a fine interval across a
// steep gradient), and a slanted bundle: no two labels' texts stand closer
// than a label's height, either way, so that neighbours never read as one
// number ("5130 5160 5190"); the lines still get labels, staggered.
TEST(LabelLayout, NeighbouringLabelsKeepAGapOfALabelsHeight) {
    const LabelRules r = rules();
    const LineIndex none;
    for (const float slant : {0.0f, 120.0f})
        for (const float apart : {42.0f, 46.0f, 60.0f}) {
            SCOPED_TRACE(::testing::Message() << "slant " << slant << ", apart " << apart);
            std::vector<LabelLine> lines;
            for (int k = 0; k < 12; ++k) {
                const float x = 100 + apart * static_cast<float>(k);
                lines.push_back(straight({x, 100}, {x + slant, 700}));
            }
            const std::vector<LabelPlace> places = place_line_labels(lines, none, r);
            expect_clear(lines, none, places, r);
            EXPECT_GE(places.size(), lines.size() / 2);
            for (std::size_t a = 0; a < places.size(); ++a)
                for (std::size_t b = a + 1; b < places.size(); ++b) {
                    // The texts: the boxes without their margins.
                    const PixelBox p = places[a].box.grown(-r.margin);
                    const PixelBox q = places[b].box.grown(-r.margin);
                    const float gap_x = std::max(p.x0 - q.x1, q.x0 - p.x1);
                    const float gap_y = std::max(p.y0 - q.y1, q.y0 - p.y1);
                    EXPECT_GE(std::max(gap_x, gap_y), 10 - 1e-3f)
                        << "labels " << a << " and " << b << " of lines " << places[a].line
                        << " and " << places[b].line;
                }
        }
}

TEST(LabelLayout, LabelsKeepClearOfWhatThePictureHolds) {
    // An earlier field's line crosses the middle of every line, and its
    // label sits where the first line's label would go; the area's edge
    // runs through the right part of the lines.
    LineIndex earlier;
    const std::vector<PixelPoint> cross{{300, 0}, {300, 800}};
    earlier.add_line(cross, 0);
    earlier.add_box({180, 90, 240, 110}, 0);
    std::vector<LabelLine> lines;
    for (int k = 0; k < 6; ++k)
        lines.push_back(straight({100, 100.0f + 30 * k}, {500, 100.0f + 30 * k}));
    LabelRules r = rules();
    r.area.x1 = 420;
    const std::vector<LabelPlace> places = place_line_labels(lines, earlier, r);
    expect_clear(lines, earlier, places, r);
    const std::vector<int> n = labels_per_line(places, lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(n[i], 1) << "line " << i;
}

// What the index finds: segments with their line, field and distances
// along, lines added after a look, and lines and boxes far beyond the
// picture, which share the outermost cells but are still tested exactly.
TEST(LabelLayout, IndexFindsWhatMeetsABox) {
    LineIndex index;
    const std::vector<PixelPoint> first{{0, 0}, {30, 0}, {30, 40}};
    index.add_line(first, 7);
    const auto found = [&](const PixelBox& box) {
        std::vector<SegmentInfo> seen;
        index.each_segment_in(box, [&](const SegmentInfo& g) {
            seen.push_back(g);
            return true;
        });
        return seen;
    };
    std::vector<SegmentInfo> seen = found({25, 15, 35, 25});
    ASSERT_FALSE(seen.empty());
    for (const SegmentInfo& g : seen) {
        EXPECT_EQ(g.line, 7);
        EXPECT_EQ(g.field, 0);
        EXPECT_FLOAT_EQ(g.from, 30);
        EXPECT_FLOAT_EQ(g.to, 70);
    }
    EXPECT_FALSE(index.any_line_in({5, 5, 25, 35})); // inside the bend

    // Added after the look above; a gap (a point not finite) is no segment
    // but counts nothing along the line; far out, and back again.
    index.new_field();
    const float nan = std::nanf("");
    const std::vector<PixelPoint> second{{100, 100}, {110, 100},  {nan, 0},   {120, 100},
                                         {130, 100}, {9e4f, 100}, {9e4f, 900}};
    index.add_line(second, 2);
    seen = found({124, 95, 126, 105});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].line, 2);
    EXPECT_EQ(seen[0].field, 1);
    EXPECT_FLOAT_EQ(seen[0].from, 10);
    EXPECT_FALSE(index.any_line_in({112, 95, 118, 105})); // the gap
    EXPECT_TRUE(index.any_line_in({8.99e4f, 400, 9.01e4f, 410}));
    EXPECT_FALSE(index.any_line_in({8.0e4f, 400, 8.1e4f, 410})); // same outer cells, apart
    EXPECT_FALSE(index.any_line_in({-5e4f, -5e4f, -4e4f, -4e4f}));

    index.add_box({-2e5f, 10, -1.9e5f, 20}, 3);
    EXPECT_TRUE(index.any_box_meets({-1.95e5f, 15, -1.94e5f, 16}));
    EXPECT_FALSE(index.any_box_meets({-1.5e5f, 15, -1.4e5f, 16}));
    EXPECT_FALSE(index.any_box_meets({-1.95e5f, 30, -1.94e5f, 40}));
    index.clear();
    EXPECT_FALSE(index.any_line_in({0, 0, 200, 200}));
    EXPECT_FALSE(index.any_box_meets({-1.95e5f, 15, -1.94e5f, 16}));
}

// A line's segments that follow each other through a cell are kept there
// together: every look finds what a test of each segment finds, with its
// line, distances and number, for a line winding over a few cells at less
// than a pixel a step, one that leaves a cell and comes back, and lines
// that follow one another in the same cell (the step from one's last point
// to the next one's first is no segment).
TEST(LabelLayout, IndexFindsEachSegmentATestOfEachFinds) {
    std::vector<std::vector<PixelPoint>> lines;
    std::vector<PixelPoint> winding;
    for (int k = 0; k < 400; ++k) {
        const float t = 0.02f * static_cast<float>(k), r = 10 + 0.1f * static_cast<float>(k);
        winding.push_back({40 + r * std::cos(t), 40 + r * std::sin(t)});
    }
    lines.push_back(winding);
    lines.push_back({{2, 2}, {3, 2}, {4, 3}});
    lines.push_back({{4, 8}, {3, 9}, {2, 9}});
    lines.push_back({{5, 5}, {40, 5}, {5, 6}, {6, 7}});
    LineIndex index;
    for (std::size_t i = 0; i < lines.size(); ++i)
        index.add_line(lines[i], static_cast<int32_t>(i));
    using Found = std::array<float, 4>; // line, segment, from, to
    for (float x = -2; x < 90; x += 3)
        for (float y = -2; y < 90; y += 4) {
            const PixelBox box{x, y, x + 5, y + 2};
            std::vector<Found> seen, tested;
            index.each_segment_in(box, [&](const SegmentInfo& g) {
                seen.push_back(
                    {static_cast<float>(g.line), static_cast<float>(g.segment), g.from, g.to});
                return true;
            });
            std::sort(seen.begin(), seen.end());
            seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
            std::size_t first = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                std::vector<float> along;
                distances_along(lines[i], along);
                for (std::size_t k = 0; k + 1 < lines[i].size(); ++k)
                    if (segment_meets_box(lines[i][k], lines[i][k + 1], box))
                        tested.push_back({static_cast<float>(i), static_cast<float>(first + k),
                                          along[k], along[k + 1]});
                first += lines[i].size();
            }
            std::sort(tested.begin(), tested.end());
            ASSERT_EQ(seen, tested) << "box at " << x << "," << y;
        }
}

// Lines taken over from another index (as a field's lines go to the
// picture's board) are found as that index found them, under the field of
// the index that takes them, whether either was looked at before or not,
// copied or moved (a board without lines of its own takes the other's
// storage whole; one with lines adds them after its own); and the segments
// near one found settle a look as the whole look does.
TEST(LabelLayout, LinesTakenOverAreFoundAsBefore) {
    const float nan = std::nanf("");
    const std::vector<PixelPoint> a{{100, 100}, {110, 100}, {nan, 0}, {120, 100}, {130, 100}};
    const std::vector<PixelPoint> b{{0, 0}, {30, 0}, {30, 40}};
    const std::vector<PixelPoint> earlier{{500, 500}, {600, 500}};
    const PixelBox boxes[] = {{124, 95, 126, 105},
                              {112, 95, 118, 105},
                              {25, 15, 35, 25},
                              {590, 495, 610, 505},
                              {0, 0, 700, 700}};
    const auto seen_in = [](const LineIndex& index, const PixelBox& box) {
        std::vector<std::array<float, 4>> seen;
        index.each_segment_in(box, [&](const SegmentInfo& g) {
            seen.push_back({static_cast<float>(g.line), static_cast<float>(g.field), g.from, g.to});
            return true;
        });
        std::sort(seen.begin(), seen.end());
        return seen;
    };
    struct Case {
        bool looked, moved, board_lines;
    };
    for (const Case c :
         {Case{false, false, true}, Case{true, false, true}, Case{false, true, true},
          Case{true, true, true}, Case{false, true, false}, Case{true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "looked " << c.looked << ", moved " << c.moved
                                          << ", board with lines " << c.board_lines);
        LineIndex field, board, plain;
        field.add_line(a, 4);
        field.add_line(b, 9);
        if (c.board_lines) {
            board.add_line(earlier, 1);
            plain.add_line(earlier, 1);
        }
        board.add_box({800, 800, 810, 810}, 7);
        if (c.looked) {
            EXPECT_TRUE(field.any_line_in({0, 0, 200, 200}));
            EXPECT_EQ(board.any_line_in({0, 0, 700, 700}), c.board_lines);
        }
        board.new_field();
        plain.new_field();
        if (c.moved) {
            board.add_lines(std::move(field));
            EXPECT_FALSE(field.any_line_in({0, 0, 700, 700}));
        } else {
            board.add_lines(field);
        }
        plain.add_line(a, 4);
        plain.add_line(b, 9);
        EXPECT_TRUE(board.any_box_meets({805, 805, 806, 806})); // its own boxes stay
        for (const PixelBox& box : boxes)
            EXPECT_EQ(seen_in(board, box), seen_in(plain, box)) << box.x0 << "," << box.y0;
        // Near the segment found at the bend of b, within a segment of it.
        uint32_t bend = UINT32_MAX;
        board.each_segment_in({29, 1, 31, 2}, [&](const SegmentInfo& g) {
            bend = g.segment;
            return false;
        });
        ASSERT_NE(bend, UINT32_MAX);
        int near = 0;
        board.each_segment_near(bend, 1, {25, -5, 35, 5}, [&](const SegmentInfo& g) {
            EXPECT_EQ(g.line, 9);
            ++near;
            return true;
        });
        EXPECT_EQ(near, 2); // both segments of the bend
        EXPECT_TRUE(board.each_segment_near(bend, 1, {100, 95, 130, 105},
                                            [](const SegmentInfo&) { return false; }));
    }
}

// Lines already in an index (as a plan view hands its lines over, not
// copied again) get the labels the same lines get as shapes, whatever lines
// of fewer than two points lie between them; the index kept finds the same.
TEST(LabelLayout, LinesAlreadyIndexedAreLaidOutAsShapesAre) {
    std::vector<LabelLine> lines;
    lines.push_back(straight({100, 100}, {900, 100}));
    lines.emplace_back(); // no points
    lines.push_back(circle({1100, 300}, 60));
    lines.emplace_back();
    lines.back().points = {{400, 400}}; // one point
    lines.back().width = 0;
    for (int k = 0; k < 4; ++k)
        lines.push_back(straight({100, 200.0f + 18 * k}, {600, 260.0f + 18 * k}));
    LineIndex earlier;
    earlier.add_box({300, 90, 360, 110}, 0);
    const LabelRules r = rules();
    LineIndex kept_copied, kept_indexed, own;
    std::vector<LabelLine> shapes = lines;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (own.add_line(shapes[i].points, static_cast<int32_t>(i))) shapes[i].points.clear();
    const std::vector<LabelPlace> copied = place_line_labels(lines, earlier, r, &kept_copied);
    const std::vector<LabelPlace> indexed =
        place_line_labels(shapes, std::move(own), earlier, r, &kept_indexed);
    ASSERT_EQ(copied.size(), indexed.size());
    ASSERT_GE(copied.size(), 6u);
    for (std::size_t a = 0; a < copied.size(); ++a) {
        EXPECT_EQ(copied[a].line, indexed[a].line);
        EXPECT_EQ(copied[a].centre.x, indexed[a].centre.x);
        EXPECT_EQ(copied[a].centre.y, indexed[a].centre.y);
        EXPECT_EQ(copied[a].box.x0, indexed[a].box.x0);
        EXPECT_EQ(copied[a].box.y1, indexed[a].box.y1);
    }
    for (const PixelBox& box :
         {PixelBox{95, 95, 105, 105}, PixelBox{1150, 290, 1170, 310}, PixelBox{300, 200, 320, 300}})
        EXPECT_EQ(kept_copied.any_line_in(box), kept_indexed.any_line_in(box));
}

// The parts of a segment outside a box are those the exact clip leaves,
// also where a quick look at its ends would settle it: ends beyond a side,
// on a side, a box turned inside out, ends not finite.
TEST(LabelLayout, PartsOutsideABoxAreThoseTheClipLeaves) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::array<double, 4> seg;
        PixelBox box;
    };
    const PixelBox box{10, 10, 20, 20};
    const Case cases[] = {
        {{0, 0, 5, 30}, box},
        {{25, 0, 30, 30}, box},
        {{0, 25, 30, 40}, box},
        {{0, 5, 30, 0}, box},
        {{0, 15, 30, 15}, box},
        {{12, 12, 30, 30}, box},
        {{20, 0, 20, 30}, box},
        {{0, 10, 30, 10}, box},
        {{0, 0, 10, 10}, box},
        {{12, 0, 15, 30}, {20, 10, 10, 20}},
        {{0, 15, 5, 15}, {20, 10, 10, 20}},
        {{inf, 15, inf, 16}, box},
        {{-inf, 15, inf, 15}, box},
        {{0, 0, 30, 30}, {-1e9f, 15, 1e9f, 30}},
    };
    std::vector<std::pair<double, double>> keep;
    for (const Case& c : cases) {
        const auto [ax, ay, bx, by] = c.seg;
        SCOPED_TRACE(::testing::Message()
                     << ax << "," << ay << " to " << bx << "," << by << " box " << c.box.x0 << ","
                     << c.box.y0 << "," << c.box.x1 << "," << c.box.y1);
        std::vector<std::pair<double, double>> clipped{{0.0, 1.0}};
        double t0 = 0, t1 = 1;
        if (segment_part_inside(ax, ay, bx, by, c.box, t0, t1)) {
            clipped.clear();
            if (t0 > 0) clipped.emplace_back(0.0, t0);
            if (t1 < 1) clipped.emplace_back(t1, 1.0);
        }
        segment_parts_outside(ax, ay, bx, by, std::span<const PixelBox>(&c.box, 1), keep);
        EXPECT_EQ(keep, clipped);
    }
}

TEST(LabelLayout, SegmentAndBoxTests) {
    const PixelBox box{10, 10, 20, 20};
    EXPECT_TRUE(segment_meets_box({0, 15}, {30, 15}, box));  // through
    EXPECT_TRUE(segment_meets_box({12, 12}, {13, 13}, box)); // inside
    EXPECT_FALSE(segment_meets_box({0, 0}, {30, 5}, box));   // below
    EXPECT_FALSE(segment_meets_box({0, 45}, {45, 0}, box));  // past the corner
    EXPECT_TRUE(segment_meets_box({0, 20}, {20, 0}, box));   // touching the corner
    EXPECT_FALSE(box.intersects({20, 10, 30, 20}));          // sharing an edge
    EXPECT_TRUE(box.intersects({19, 19, 30, 30}));
}

} // namespace
} // namespace nimbo::label_layout_test

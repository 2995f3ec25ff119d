// Where the labels of a picture's lines go: each label sits on its line, in
// a gap of it, and clear of every other line and label of the picture. The
// layout is plain geometry in the picture's pixels (y up), so that a saved
// picture and a window lay the labels out alike.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace nimbo {

struct PixelPoint {
    float x = 0, y = 0;
};

struct PixelBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool intersects(const PixelBox& b) const {
        return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
    }
    bool contains(PixelPoint p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    PixelBox grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    // What this box and b have in common (x0 > x1 or y0 > y1 where nothing).
    PixelBox cut_to(const PixelBox& b) const {
        return {x0 > b.x0 ? x0 : b.x0, y0 > b.y0 ? y0 : b.y0, x1 < b.x1 ? x1 : b.x1,
                y1 < b.y1 ? y1 : b.y1};
    }
};

// The smallest box that holds the points (x0 > x1 where there are none).
PixelBox extent_of(std::span<const PixelPoint> points);

// True when the segment a-b, which the box's extent meets, has a point
// inside the box.
bool segment_in_box_extent_meets_box(PixelPoint a, PixelPoint b, const PixelBox& box);

// True when the segment a-b has a point inside the box. Inline, for an
// index looks at many segments that lie beside the box.
inline bool segment_meets_box(PixelPoint a, PixelPoint b, const PixelBox& box) {
    if (std::max(a.x, b.x) < box.x0 || std::min(a.x, b.x) > box.x1 || std::max(a.y, b.y) < box.y0 ||
        std::min(a.y, b.y) > box.y1)
        return false;
    return segment_in_box_extent_meets_box(a, b, box);
}

// The part [t0, t1] of the segment from `a` to `b` (a + t (b - a), t from 0
// to 1) inside the box from `lo` to `hi` (x, then y); false when none, and
// when only one point of it is unless `a_point_counts`.
bool segment_part_in_box(const double a[2], const double b[2], const double lo[2],
                         const double hi[2], bool a_point_counts, double& t0, double& t1);

// The part [t0, t1] of the segment from (ax, ay) to (bx, by) inside a box
// (members x0, y0, x1, y1); false when no more than a point of it is.
template <class Box>
bool segment_part_inside(double ax, double ay, double bx, double by, const Box& box, double& t0,
                         double& t1) {
    const double a[2] = {ax, ay}, b[2] = {bx, by};
    const double lo[2] = {box.x0, box.y0}, hi[2] = {box.x1, box.y1};
    return segment_part_in_box(a, b, lo, hi, false, t0, t1);
}

// The parts [u, v] of that segment outside every box, in order: the whole
// segment, [0, 1], where it meets none.
template <class Box>
void segment_parts_outside(double ax, double ay, double bx, double by, std::span<const Box> boxes,
                           std::vector<std::pair<double, double>>& keep) {
    keep.assign(1, {0.0, 1.0});
    std::vector<std::pair<double, double>> rest;
    const bool finite =
        std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by);
    for (const Box& g : boxes) {
        // A finite segment with both ends beyond one side of a box (of
        // finite sides, not inverted) has no point in it: what the clip
        // below finds too, at a few times the cost.
        const double x0 = g.x0, y0 = g.y0, x1 = g.x1, y1 = g.y1;
        if (finite && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) &&
            std::isfinite(y1) && x0 <= x1 && y0 <= y1 &&
            ((ax < x0 && bx < x0) || (ax > x1 && bx > x1) || (ay < y0 && by < y0) ||
             (ay > y1 && by > y1)))
            continue;
        double t0 = 0, t1 = 1;
        if (!segment_part_inside(ax, ay, bx, by, g, t0, t1)) continue;
        rest.clear();
        for (const auto& [u, v] : keep) {
            if (t0 > u) rest.emplace_back(u, std::min(v, t0));
            if (t1 < v) rest.emplace_back(std::max(u, t1), v);
        }
        keep.clear();
        for (const auto& r : rest)
            if (r.second > r.first) keep.push_back(r);
    }
}

// Draws the segment from (ax, ay) to (bx, by) but what lies inside the
// boxes: pen(t, move) moves (move true) or draws to the point at t, 0 at
// the first end and 1 at the second. at tells whether the pen stands at the
// first end; the result, whether it ends at the second. keep is room for
// the parts.
template <class Box, class Pen>
bool draw_outside_boxes(double ax, double ay, double bx, double by, std::span<const Box> boxes,
                        bool at, std::vector<std::pair<double, double>>& keep, Pen&& pen) {
    segment_parts_outside(ax, ay, bx, by, boxes, keep);
    for (const auto& [u, v] : keep) {
        if (u > 0 || !at) pen(u, true);
        pen(v, false);
    }
    return !keep.empty() && keep.back().second >= 1.0;
}

// Appends to `along` the distance along the line of each of its points (a
// step that is not finite counts as none).
void distances_along(std::span<const PixelPoint> points, std::vector<float>& along);

// A segment of a line as an index gives it: its line's number, the field
// (plot) it belongs to, the distances along its line of its ends, and its
// own number in the index.
struct SegmentInfo {
    int32_t line = -1, field = 0;
    float from = 0, to = 0;
    uint32_t segment = 0;
};

// The line number of a box that holds a mark (a symbol, a barb), not a
// label: the labels keep off it all the same.
inline constexpr int32_t kMarkBox = -2;

// A label's box with the line and field it labels.
struct BoardBox {
    PixelBox box;
    int32_t line = -1, field = 0;
};

// The lines and label boxes of a picture, with an index of cells so that a
// test looks only at what lies near it. Lines and boxes added go to the
// current field; new_field starts the next. Lines are indexed when first
// looked for, so the lines of a picture's last field, which nothing looks
// for, cost only their points.
class LineIndex {
  public:
    explicit LineIndex(float cell = 16);
    void clear();
    void new_field() { ++field_; }
    int32_t field() const { return field_; }
    // Room for lines of `points` points in all, added next.
    void reserve(std::size_t points);
    // Adds a line (two points or more) under the number `line`; false
    // where it has fewer points and is not added.
    bool add_line(std::span<const PixelPoint> points, int32_t line = -1);
    // The same, with the distances along it of its points as
    // distances_along() gives them.
    void add_line(std::span<const PixelPoint> points, std::span<const float> along, int32_t line);
    // Adds the lines of `other` under their numbers there (not its boxes).
    void add_lines(const LineIndex& other);
    // The same, leaving other without lines: where this index has none
    // yet, it takes over other's storage (lines and their cells) whole.
    void add_lines(LineIndex&& other);
    // The distances along it of the points of the `run`th line added
    // (counting from 0 since the index was cleared).
    std::span<const float> line_along(std::size_t run) const {
        if (run >= runs_.size()) return {};
        return std::span<const float>(along_).subspan(runs_[run].first, runs_[run].count);
    }
    // The lines added (counting from 0 since the index was cleared): how
    // many, and the number and points of the `run`th.
    std::size_t line_count() const { return runs_.size(); }
    int32_t line_number(std::size_t run) const { return run < runs_.size() ? runs_[run].line : -1; }
    std::span<const PixelPoint> line_points(std::size_t run) const {
        if (run >= runs_.size()) return {};
        return std::span<const PixelPoint>(points_).subspan(runs_[run].first, runs_[run].count);
    }
    void add_box(const PixelBox& box, int32_t line = -1);
    // Calls seen(SegmentInfo) for each segment meeting the box (a segment
    // may come more than once); stops when seen returns false (and gives
    // false).
    template <class Seen> bool each_segment_in(const PixelBox& box, Seen seen) const;
    // As each_segment_in, for the segments of the line of `segment` (one
    // that each_segment_in gave) no more than `reach` segments along from
    // it: a look that a segment found before most likely settles.
    template <class Seen>
    bool each_segment_near(uint32_t segment, uint32_t reach, const PixelBox& box, Seen seen) const;
    bool any_line_in(const PixelBox& box) const {
        return !each_segment_in(box, [](const SegmentInfo&) { return false; });
    }
    bool any_box_meets(const PixelBox& box) const;
    std::span<const BoardBox> boxes() const { return boxes_; }

  private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // A line's points: points_[first] to points_[first + count - 1].
    struct Run {
        uint32_t first = 0, count = 0;
        int32_t line = -1, field = 0;
    };
    struct CellRange {
        int32_t cx0, cy0, cx1, cy1;
    };
    // Cells of `cell_` pixels in a rectangle that grows to take what is
    // added; each cell holds a list of boxes (by number) through `links`.
    // Cells further out than a picture reaches are merged into the
    // outermost ones, which keeps every test exact.
    struct Cells {
        struct Link {
            uint32_t item, next;
        };
        struct Ends {
            uint32_t head = kNone, tail = kNone;
        };
        int32_t x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<Ends> ends;
        std::vector<Link> links;
        void clear();
        void add(const CellRange& r, uint32_t item);
        const Ends* at(int32_t cx, int32_t cy) const;
        void cover(const CellRange& r);
    };
    // The segments of the lines added between two looks, indexed together
    // on the same cells: each cell's segments (those whose extent meets
    // it) lie together, in the order they were added, a cell's from
    // starts[c] to starts[c + 1], so that a look reads them in one sweep.
    // An entry holds the segments of a line that follow each other through
    // the cell, by the number of the first one's first point, their count
    // and their run: a cell is some pixels wide and a smoothed line's
    // points lie a pixel or less apart, so one entry takes the place of
    // tens.
    struct SegmentBlock {
        struct Entry {
            uint32_t point, count, run;
        };
        int32_t x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<uint32_t> starts;
        std::vector<Entry> entries;
        std::span<const Entry> at(int32_t cx, int32_t cy) const {
            if (cx < x0 || cy < y0 || cx >= x0 + w || cy >= y0 + h) return {};
            const std::size_t c = static_cast<std::size_t>(cy - y0) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(cx - x0);
            return std::span<const Entry>(entries).subspan(starts[c], starts[c + 1] - starts[c]);
        }
    };
    // The cells an index keeps apart, each way: a picture of up to 7168
    // pixels with a margin of 1024 around it at 16 pixels a cell. What lies
    // further out shares the outermost cells.
    static constexpr int32_t kFirstCell = -64, kLastCell = 447;
    int32_t cell_number(float v) const {
        const float c = std::floor(exact_reciprocal_ > 0 ? v * exact_reciprocal_ : v / cell_);
        if (!(c >= static_cast<float>(kFirstCell))) return kFirstCell; // NaN too
        if (c > static_cast<float>(kLastCell)) return kLastCell;
        return static_cast<int32_t>(c);
    }
    CellRange cells_of(const PixelBox& b) const {
        return {cell_number(b.x0), cell_number(b.y0), cell_number(b.x1), cell_number(b.y1)};
    }
    // Whether a segment ending at p can be found: p is finite and within
    // any picture's reach.
    static bool indexable(PixelPoint p) { return std::fabs(p.x) <= 1e6f && std::fabs(p.y) <= 1e6f; }
    // Indexes the segments of the lines added since the last look.
    void index_lines() const;

    float cell_;
    // 1 / cell_ where that is a power of two: a multiply then gives what the
    // division does, bit for bit. 0 otherwise.
    float exact_reciprocal_ = 0;
    int32_t field_ = 0;
    std::vector<PixelPoint> points_;
    std::vector<float> along_; // distance along its line of each point
    std::vector<Run> runs_;
    std::vector<BoardBox> boxes_;
    static constexpr PixelBox kNoExtent{1.0e30f, 1.0e30f, -1.0e30f, -1.0e30f};
    PixelBox boxes_extent_ = kNoExtent; // the boxes' extent
    mutable std::vector<SegmentBlock> segment_blocks_;
    mutable std::size_t runs_indexed_ = 0;
    Cells box_cells_;
};

// One line to label: its points (the last equal to the first for a closed
// line) and the size of its label.
struct LabelLine {
    std::vector<PixelPoint> points;
    bool closed = false;
    float width = 0, height = 0;
};

// Adds the lines to the index, line i under the number i (add_line: one of
// fewer than two points is not), room for all their points made first.
void add_label_lines(LineIndex& index, std::span<const LabelLine> lines);

// Where a label goes: the line, the centre of the label on it and the box
// the line leaves free (the label with a margin).
struct LabelPlace {
    std::size_t line = 0;
    PixelPoint centre;
    PixelBox box;
};

struct LabelRules {
    PixelBox area;         // labels lie wholly inside
    float margin = 2;      // free pixels around a label's text
    float spacing = 360;   // a further label on a line this far along from the last
    float shortest = 2.5f; // a line shorter than this many label widths gets none
};

// Lays out the labels of one field's lines: every line long enough gets one
// where it runs fairly straight and nothing else would touch it, its text a
// label's height or more from any other label's, long lines a label every
// `spacing` pixels; `earlier` holds the lines and labels the
// picture already has, which no label may touch either. `keep`, where
// given, takes the lines (add_lines()) with the cells the layout worked
// out for them.
std::vector<LabelPlace> place_line_labels(std::span<const LabelLine> lines,
                                          const LineIndex& earlier, const LabelRules& rules,
                                          LineIndex* keep = nullptr);
// The same for lines whose points `own` holds already, line i added under
// the number i (add_line), so that they are not copied again: the points
// of lines[i] are read only where own has no line i (one of fewer than two
// points).
std::vector<LabelPlace> place_line_labels(std::span<const LabelLine> lines, LineIndex&& own,
                                          const LineIndex& earlier, const LabelRules& rules,
                                          LineIndex* keep = nullptr);

// The part of the picture (pixels, y up) that labels may take: the plot
// area but the rows at its top that the title lines of every group of the
// line being run take (three lines a group from the second text row, and a
// gap), since each group's title, written after it, clears its rows, and
// the colour bar's rows at its bottom.
PixelBox label_area();
// label_area() under the title lines of `groups` groups (at least one).
PixelBox label_area_of(int32_t groups);
// The picture's rows beyond label_area() (pixels, y up; or plot units,
// fractions of the plot area), reaching far beyond the picture: the colour
// bar's below it and the title rows above it. They are no part of a map:
// a plan view's lines, values and fills keep out of them.
std::array<PixelBox, 2> title_and_bar_rows(bool plot_units = false);
// The part of label_area() a plan view's map takes: on a latitude-longitude
// map, where the globe ends at the poles' rows, the rows between them (a
// whole globe shows room beyond them). What a plan view draws (values,
// barbs, arrows) stays inside it, as its lines do.
PixelBox map_area();
// The rows beyond map_area(), as title_and_bar_rows() gives them.
std::array<PixelBox, 2> rows_off_the_map(bool plot_units = false);
// Whether the picture being drawn is a map: a plan view in the window of
// its map (not a section's frame, nor a grid drawn whole without a map).
bool drawing_a_map();

// The lines and labels of the picture being drawn, a field a plot; a new
// picture empties it.
extern LineIndex LABEL_BOARD;

template <class Seen> bool LineIndex::each_segment_in(const PixelBox& box, Seen seen) const {
    if (runs_.empty()) return true;
    index_lines();
    const CellRange r = cells_of(box);
    for (int32_t cy = r.cy0; cy <= r.cy1; ++cy)
        for (int32_t cx = r.cx0; cx <= r.cx1; ++cx)
            for (const SegmentBlock& b : segment_blocks_)
                for (const SegmentBlock::Entry& e : b.at(cx, cy))
                    for (uint32_t k = e.point, end = e.point + e.count; k < end; ++k) {
                        if (!segment_meets_box(points_[k], points_[k + 1], box)) continue;
                        const Run& run = runs_[e.run];
                        if (!seen(SegmentInfo{run.line, run.field, along_[k], along_[k + 1], k}))
                            return false;
                    }
    return true;
}

template <class Seen>
bool LineIndex::each_segment_near(uint32_t segment, uint32_t reach, const PixelBox& box,
                                  Seen seen) const {
    // The run holding the segment: the last that starts at or before it.
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), segment,
                                     [](uint32_t v, const Run& r) { return v < r.first; });
    if (it == runs_.begin()) return true;
    const Run& run = *(it - 1);
    const uint32_t last = run.first + run.count - 2;
    if (run.count < 2 || segment > last) return true;
    for (uint32_t k = segment - std::min(reach, segment - run.first);
         k <= std::min(last, segment + reach); ++k) {
        const PixelPoint a = points_[k], b = points_[k + 1];
        if (!indexable(a) || !indexable(b) || !segment_meets_box(a, b, box)) continue;
        if (!seen(SegmentInfo{run.line, run.field, along_[k], along_[k + 1], k})) return false;
    }
    return true;
}

} // namespace nimbo

// Where the labels of a picture's lines go: each label sits on its line, in
// a gap of it, and clear of every other line and label of the picture. The
// layout is plain geometry in the picture's pixels (y up), so that a saved
// picture and a window lay the labels out alike.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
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
};

// True when the segment a-b has a point inside the box.
bool segment_meets_box(PixelPoint a, PixelPoint b, const PixelBox& box);

// A segment of a line as an index gives it: its line's number, the field
// (plot) it belongs to, and the distances along its line of its ends.
struct SegmentInfo {
    int32_t line = -1, field = 0;
    float from = 0, to = 0;
};

// A label's box with the line and field it labels.
struct BoardBox {
    PixelBox box;
    int32_t line = -1, field = 0;
};

// The lines and label boxes of a picture, with an index of cells so that a
// test looks only at what lies near it. Lines and boxes added go to the
// current field; new_field starts the next.
class LineIndex {
  public:
    explicit LineIndex(float cell = 16) : cell_(cell) {}
    void clear();
    void new_field() { ++field_; }
    int32_t field() const { return field_; }
    // Adds a line (two points or more) under the number `line`.
    void add_line(std::span<const PixelPoint> points, int32_t line = -1);
    void add_box(const PixelBox& box, int32_t line = -1);
    // Calls seen(SegmentInfo) for each segment meeting the box; stops when
    // seen returns false (and gives false).
    template <class Seen> bool each_segment_in(const PixelBox& box, Seen seen) const;
    bool any_line_in(const PixelBox& box) const {
        return !each_segment_in(box, [](const SegmentInfo&) { return false; });
    }
    bool any_box_meets(const PixelBox& box) const;
    std::span<const BoardBox> boxes() const { return boxes_; }

  private:
    struct Segment {
        PixelPoint a, b;
        SegmentInfo info;
    };
    struct CellRange {
        int64_t cx0, cy0, cx1, cy1;
    };
    CellRange cells_of(const PixelBox& b) const;
    static int64_t key(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xffffffff); }
    const std::vector<uint32_t>* cell(int64_t cx, int64_t cy) const {
        const auto it = cells_.find(key(cx, cy));
        return it == cells_.end() ? nullptr : &it->second;
    }

    float cell_;
    int32_t field_ = 0;
    std::vector<Segment> segments_;
    std::vector<BoardBox> boxes_;
    // Cells keyed by their column and row; each lists segment numbers, or
    // box numbers.
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_, box_cells_;
};

// One line to label: its points (the last equal to the first for a closed
// line) and the size of its label.
struct LabelLine {
    std::vector<PixelPoint> points;
    bool closed = false;
    float width = 0, height = 0;
};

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
// where it runs fairly straight and nothing else would touch it, long lines
// a label every `spacing` pixels; `earlier` holds the lines and labels the
// picture already has, which no label may touch either.
std::vector<LabelPlace> place_line_labels(std::span<const LabelLine> lines,
                                          const LineIndex& earlier, const LabelRules& rules);

// The part of the picture (pixels, y up) that labels may take: the plot
// area but the title lines' rows at its top.
PixelBox label_area();

// The lines and labels of the picture being drawn, a field a plot; a new
// picture empties it.
extern LineIndex LABEL_BOARD;

template <class Seen> bool LineIndex::each_segment_in(const PixelBox& box, Seen seen) const {
    if (segments_.empty()) return true;
    const CellRange r = cells_of(box);
    for (int64_t cy = r.cy0; cy <= r.cy1; ++cy)
        for (int64_t cx = r.cx0; cx <= r.cx1; ++cx) {
            const std::vector<uint32_t>* c = cell(cx, cy);
            if (!c) continue;
            for (const uint32_t k : *c) {
                const Segment& s = segments_[k];
                if (!segment_meets_box(s.a, s.b, box)) continue;
                if (!seen(s.info)) return false;
            }
        }
    return true;
}

} // namespace nimbo

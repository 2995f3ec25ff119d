#include "graphics/label_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "graphics/colours.h"
#include "graphics/polyline.h"

namespace nimbo {

PixelBox extent_of(std::span<const PixelPoint> points) {
    PixelBox b{1.0e30f, 1.0e30f, -1.0e30f, -1.0e30f};
    for (const PixelPoint& p : points)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

bool segment_in_box_extent_meets_box(PixelPoint a, PixelPoint b, const PixelBox& box) {
    const double p[2] = {a.x, a.y}, q[2] = {b.x, b.y};
    const double lo[2] = {box.x0, box.y0}, hi[2] = {box.x1, box.y1};
    double t0 = 0, t1 = 1;
    return segment_part_in_box(p, q, lo, hi, true, t0, t1);
}

bool segment_part_in_box(const double a[2], const double b[2], const double lo[2],
                         const double hi[2], bool a_point_counts, double& t0, double& t1) {
    // The segment's parameter clipped to the box's slabs.
    t0 = 0;
    t1 = 1;
    for (int k = 0; k < 2; ++k) {
        const double d = b[k] - a[k];
        if (d == 0) {
            if (a[k] < lo[k] || a[k] > hi[k]) return false;
            continue;
        }
        double u = (lo[k] - a[k]) / d, v = (hi[k] - a[k]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (a_point_counts ? t0 > t1 : t0 >= t1) return false;
    }
    return true;
}

LineIndex::LineIndex(float cell) : cell_(cell) {
    int exponent = 0;
    if (std::isfinite(cell) && cell > 0 && std::frexp(cell, &exponent) == 0.5f)
        exact_reciprocal_ = std::ldexp(1.0f, 1 - exponent);
}

void LineIndex::Cells::clear() {
    x0 = y0 = w = h = 0;
    ends.clear();
    links.clear();
}

void LineIndex::Cells::cover(const CellRange& r) {
    if (w > 0 && r.cx0 >= x0 && r.cy0 >= y0 && r.cx1 < x0 + w && r.cy1 < y0 + h) return;
    // Grow to hold the range with room to spare, so that a picture's cells
    // are laid out again only a few times.
    constexpr int32_t kSpare = 8;
    int32_t nx0 = std::max(r.cx0 - kSpare, kFirstCell), ny0 = std::max(r.cy0 - kSpare, kFirstCell);
    int32_t nx1 = std::min(r.cx1 + kSpare, kLastCell), ny1 = std::min(r.cy1 + kSpare, kLastCell);
    if (w > 0) {
        nx0 = std::min(nx0, x0);
        ny0 = std::min(ny0, y0);
        nx1 = std::max(nx1, x0 + w - 1);
        ny1 = std::max(ny1, y0 + h - 1);
    }
    const int32_t nw = nx1 - nx0 + 1, nh = ny1 - ny0 + 1;
    std::vector<Ends> grown(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(ends.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                    grown.begin() + static_cast<std::ptrdiff_t>(y + y0 - ny0) * nw + (x0 - nx0));
    ends = std::move(grown);
    x0 = nx0;
    y0 = ny0;
    w = nw;
    h = nh;
}

void LineIndex::Cells::add(const CellRange& r, uint32_t item) {
    if (r.cx1 < r.cx0 || r.cy1 < r.cy0) return; // an inverted box meets nothing
    cover(r);
    for (int32_t cy = r.cy0; cy <= r.cy1; ++cy)
        for (int32_t cx = r.cx0; cx <= r.cx1; ++cx) {
            Ends& e = ends[static_cast<std::size_t>(cy - y0) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(cx - x0)];
            const auto l = static_cast<uint32_t>(links.size());
            links.push_back({item, kNone});
            if (e.tail == kNone)
                e.head = l;
            else
                links[e.tail].next = l;
            e.tail = l;
        }
}

const LineIndex::Cells::Ends* LineIndex::Cells::at(int32_t cx, int32_t cy) const {
    if (cx < x0 || cy < y0 || cx >= x0 + w || cy >= y0 + h) return nullptr;
    return &ends[static_cast<std::size_t>(cy - y0) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(cx - x0)];
}

void LineIndex::clear() {
    points_.clear();
    along_.clear();
    runs_.clear();
    boxes_.clear();
    boxes_extent_ = kNoExtent;
    segment_blocks_.clear();
    runs_indexed_ = 0;
    box_cells_.clear();
    field_ = 0;
}

namespace {

// Room for n more in v: exactly at first, after that at least half as much
// again, so that repeated calls cost no more than growing one by one.
template <class T> void make_room(std::vector<T>& v, std::size_t n) {
    const std::size_t wanted = v.size() + n;
    if (wanted <= v.capacity()) return;
    v.reserve(v.empty() ? wanted : std::max(wanted, v.capacity() + v.capacity() / 2));
}

} // namespace

void LineIndex::reserve(std::size_t points) {
    make_room(points_, points);
    make_room(along_, points);
}

void distances_along(std::span<const PixelPoint> points, std::vector<float>& along) {
    float s = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (k > 0) {
            const float d =
                std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
            s += std::isfinite(d) ? d : 0;
        }
        along.push_back(s);
    }
}

bool LineIndex::add_line(std::span<const PixelPoint> points, int32_t line) {
    if (points.size() < 2) return false;
    runs_.push_back({static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(points.size()),
                     line, field_});
    points_.insert(points_.end(), points.begin(), points.end());
    distances_along(points, along_);
    return true;
}

void LineIndex::add_line(std::span<const PixelPoint> points, std::span<const float> along,
                         int32_t line) {
    if (points.size() < 2 || along.size() != points.size()) {
        add_line(points, line);
        return;
    }
    runs_.push_back({static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(points.size()),
                     line, field_});
    points_.insert(points_.end(), points.begin(), points.end());
    along_.insert(along_.end(), along.begin(), along.end());
}

void LineIndex::add_lines(const LineIndex& other) {
    const auto point_base = static_cast<uint32_t>(points_.size());
    const auto run_base = static_cast<uint32_t>(runs_.size());
    // Their cells go with them where both indexes are up to date.
    const bool indexed = runs_indexed_ == runs_.size() && other.runs_indexed_ == other.runs_.size();
    make_room(points_, other.points_.size());
    make_room(along_, other.along_.size());
    points_.insert(points_.end(), other.points_.begin(), other.points_.end());
    along_.insert(along_.end(), other.along_.begin(), other.along_.end());
    for (const Run& r : other.runs_)
        runs_.push_back({r.first + point_base, r.count, r.line, field_});
    if (!indexed) return;
    for (const SegmentBlock& b : other.segment_blocks_) {
        SegmentBlock& c = segment_blocks_.emplace_back(b);
        for (SegmentBlock::Entry& e : c.entries)
            e = {e.point + point_base, e.count, e.run + run_base};
    }
    runs_indexed_ = runs_.size();
}

void LineIndex::add_lines(LineIndex&& other) {
    if (!runs_.empty() || !segment_blocks_.empty()) {
        add_lines(other);
    } else {
        // Nothing to renumber: the points, runs and cells are theirs as
        // they stand, under this index's field.
        points_ = std::move(other.points_);
        along_ = std::move(other.along_);
        runs_ = std::move(other.runs_);
        segment_blocks_ = std::move(other.segment_blocks_);
        runs_indexed_ = other.runs_indexed_;
        for (Run& r : runs_)
            r.field = field_;
    }
    other.points_.clear();
    other.along_.clear();
    other.runs_.clear();
    other.segment_blocks_.clear();
    other.runs_indexed_ = 0;
}

void LineIndex::index_lines() const {
    if (runs_indexed_ == runs_.size()) return;
    const std::size_t from = runs_indexed_;
    runs_indexed_ = runs_.size();
    // Each point's cell, worked out once: a segment's cells are those
    // between its ends' (the cell of a coordinate never falls as it
    // grows). A point that is not finite or lies beyond any picture has
    // none, nor has a segment that ends there: it is never found, though
    // its length counts along its line.
    // The cells are worked out as the segments are walked rather than kept:
    // a picture's lines would need as much memory again, met for the first
    // time, which costs more than the sums.
    constexpr int32_t kNoCell = INT32_MIN;
    struct Cell {
        int32_t cx = kNoCell, cy = kNoCell;
    };
    const auto cell_of = [&](std::size_t k) {
        const PixelPoint p = points_[k];
        return indexable(p) ? Cell{cell_number(p.x), cell_number(p.y)} : Cell{};
    };
    const std::size_t first = runs_[from].first;
    PixelBox extent{1.0e30f, 1.0e30f, -1.0e30f, -1.0e30f};
    for (std::size_t k = first; k < points_.size(); ++k) {
        const PixelPoint p = points_[k];
        if (!indexable(p)) continue;
        extent = {std::min(extent.x0, p.x), std::min(extent.y0, p.y), std::max(extent.x1, p.x),
                  std::max(extent.y1, p.y)};
    }
    if (extent.x0 > extent.x1) return; // no segment to find
    SegmentBlock& b = segment_blocks_.emplace_back();
    const CellRange all = cells_of(extent);
    b.x0 = all.cx0;
    b.y0 = all.cy0;
    b.w = all.cx1 - all.cx0 + 1;
    b.h = all.cy1 - all.cy0 + 1;
    // Calls f(k, run, cell) for each cell of each segment.
    const auto each_cell = [&](auto f) {
        for (std::size_t r = from; r < runs_.size(); ++r) {
            Cell a = cell_of(runs_[r].first);
            for (uint32_t k = runs_[r].first; k + 1 < runs_[r].first + runs_[r].count; ++k) {
                const Cell c = cell_of(k + 1);
                if (a.cx != kNoCell && c.cx != kNoCell) {
                    const int32_t cx1 = std::max(a.cx, c.cx), cy1 = std::max(a.cy, c.cy);
                    for (int32_t cy = std::min(a.cy, c.cy); cy <= cy1; ++cy)
                        for (int32_t cx = std::min(a.cx, c.cx); cx <= cx1; ++cx)
                            f(k, static_cast<uint32_t>(r),
                              static_cast<std::size_t>(cy - b.y0) * static_cast<std::size_t>(b.w) +
                                  static_cast<std::size_t>(cx - b.x0));
                }
                a = c;
            }
        }
    };
    // The entries in the order the segments were added, each with its
    // cell, in one pass: a segment that follows the last one its cell took
    // joins that entry (a run's last segment and the next run's first lie
    // two points apart, so an entry keeps to one run). Then each cell's
    // count, where its entries start, and the entries put in by cell in
    // their order. While they are put in, starts[c] is where cell c's next
    // entry goes, which leaves it where cell c + 1 starts: shifted back
    // after.
    const std::size_t cells = static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h);
    struct Pending {
        uint32_t cell;
        SegmentBlock::Entry entry;
    };
    std::vector<Pending> pending;
    std::vector<uint32_t> last(cells, kNone); // each cell's last entry in pending
    each_cell([&](uint32_t k, uint32_t r, std::size_t c) {
        if (const uint32_t at = last[c]; at != kNone) {
            SegmentBlock::Entry& e = pending[at].entry;
            if (e.point + e.count == k) {
                ++e.count;
                return;
            }
        }
        last[c] = static_cast<uint32_t>(pending.size());
        pending.push_back({static_cast<uint32_t>(c), {k, 1, r}});
    });
    b.starts.assign(cells + 1, 0);
    for (const Pending& p : pending)
        ++b.starts[p.cell + 1];
    std::partial_sum(b.starts.begin(), b.starts.end(), b.starts.begin());
    b.entries.resize(pending.size());
    for (const Pending& p : pending)
        b.entries[b.starts[p.cell]++] = p.entry;
    std::copy_backward(b.starts.begin(), b.starts.begin() + static_cast<std::ptrdiff_t>(cells),
                       b.starts.end());
    b.starts[0] = 0;
}

void LineIndex::add_box(const PixelBox& box, int32_t line) {
    const auto n = static_cast<uint32_t>(boxes_.size());
    boxes_.push_back({box, line, field_});
    box_cells_.add(cells_of(box), n);
    boxes_extent_ = {std::min(boxes_extent_.x0, box.x0), std::min(boxes_extent_.y0, box.y0),
                     std::max(boxes_extent_.x1, box.x1), std::max(boxes_extent_.y1, box.y1)};
}

bool LineIndex::any_box_meets(const PixelBox& box) const {
    // A box that meets one of them meets their extent.
    if (!boxes_extent_.intersects(box)) return false;
    const CellRange r = cells_of(box);
    for (int32_t cy = r.cy0; cy <= r.cy1; ++cy)
        for (int32_t cx = r.cx0; cx <= r.cx1; ++cx) {
            const Cells::Ends* c = box_cells_.at(cx, cy);
            if (!c) continue;
            for (uint32_t l = c->head; l != kNone; l = box_cells_.links[l].next)
                if (boxes_[box_cells_.links[l].item].box.intersects(box)) return true;
        }
    return false;
}

namespace {

// A line's points with the distance along it of each: those the field's
// index holds, or (a line of fewer than two points, which no index holds)
// its own.
struct Walk {
    const LabelLine* line = nullptr;
    std::span<const PixelPoint> points;
    std::span<const float> along;
    std::vector<float> own;
    float length() const { return along.empty() ? 0 : along.back(); }

    Walk(const LabelLine& l, std::span<const PixelPoint> indexed, std::span<const float> at)
        : line(&l), points(indexed), along(at) {
        if (!points.empty()) return;
        points = l.points;
        distances_along(points, own);
        along = own;
    }
    Walk(const Walk&) = delete;
    Walk(Walk&&) = default; // a vector's storage moves with it
    // The distance s along, brought onto the line (round a closed one).
    float wrap(float s) const {
        const float L = length();
        if (!line->closed || L <= 0) return s;
        s = std::fmod(s, L);
        return s < 0 ? s + L : s;
    }
    bool on(float s) const { return line->closed || (s >= 0 && s <= length()); }
    PixelPoint at(float s) const {
        s = wrap(s);
        const auto it = std::upper_bound(along.begin(), along.end(), s);
        if (it == along.begin()) return points.front();
        if (it == along.end()) return points.back();
        const auto k = static_cast<std::size_t>(it - along.begin());
        const float a = along[k - 1], b = along[k];
        const float t = b > a ? (s - a) / (b - a) : 0;
        const PixelPoint p = points[k - 1], q = points[k];
        return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
    }
    // How far apart two distances along the line are.
    float apart(float a, float b) const {
        const float d = std::fabs(a - b);
        return line->closed ? std::min(d, length() - d) : d;
    }
};

class Layout {
  public:
    // own: the lines' points, line i under the number i.
    Layout(std::span<const LabelLine> lines, LineIndex&& own, const LineIndex& earlier,
           const LabelRules& rules)
        : lines_(lines), earlier_(earlier), rules_(rules), own_(std::move(own)),
          along_(lines.size()) {
        walks_.reserve(lines.size());
        std::size_t run = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto number = static_cast<int32_t>(i);
            while (run < own_.line_count() && own_.line_number(run) < number)
                ++run;
            if (run < own_.line_count() && own_.line_number(run) == number)
                walks_.emplace_back(lines[i], own_.line_points(run), own_.line_along(run));
            else
                walks_.emplace_back(lines[i], std::span<const PixelPoint>(),
                                    std::span<const float>());
        }
    }

    // This field's lines, given up to `keep`.
    void give_lines(LineIndex& keep) { keep.add_lines(std::move(own_)); }

    std::vector<LabelPlace> run() {
        // Lines in order of length, shortest first: they have the fewest
        // places to choose from.
        std::vector<std::size_t> order(lines_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return walks_[a].length() < walks_[b].length();
        });
        std::vector<float> first(lines_.size(), -1);
        for (const std::size_t i : order) {
            const Walk& w = walks_[i];
            const LabelLine& l = lines_[i];
            // A line without points has nowhere to put one, whatever its
            // label's size.
            if (w.points.empty() || w.length() < rules_.shortest * std::max(l.width, l.height))
                continue;
            float s = 0;
            if (search(i, 0.5f * w.length(), 0.5f * w.length(), s)) first[i] = s;
        }
        // Further labels along the long lines.
        for (const std::size_t i : order) {
            if (first[i] < 0) continue;
            const Walk& w = walks_[i];
            const float L = w.length(), D = rules_.spacing;
            if (L < 2 * D) continue;
            if (lines_[i].closed) {
                const auto k = static_cast<int32_t>(L / D);
                for (int32_t m = 1; m < k; ++m) {
                    float s = 0;
                    search(i, first[i] + static_cast<float>(m) * L / static_cast<float>(k), D / 3,
                           s);
                }
                continue;
            }
            for (const float dir : {1.0f, -1.0f})
                for (float t = first[i] + dir * D; t >= 0 && t <= L; t += dir * D) {
                    float s = 0;
                    search(i, t, D / 3, s);
                }
        }
        return std::move(places_);
    }

  private:
    // Tries distances along line i from `target` outwards, `reach` either
    // way; the first that takes a label is placed and given in s.
    bool search(std::size_t i, float target, float reach, float& s) {
        const Walk& w = walks_[i];
        constexpr float kStep = 3;
        blockers_ = {kNoBlocker, kNoBlocker};
        for (float off = 0; off <= reach; off += kStep)
            for (const float sign : {1.0f, -1.0f}) {
                if (off == 0 && sign < 0) continue;
                const float t = target + sign * off;
                if (!w.on(t)) continue;
                if (takes(i, w.wrap(t), blockers_[sign > 0 ? 0 : 1])) {
                    s = w.wrap(t);
                    return true;
                }
            }
        return false;
    }

    // blocker: the segment of this field's lines that kept the last label
    // tried on this side of the search off its line, kNoBlocker for none;
    // set to the one that keeps this label off.
    bool takes(std::size_t i, float s, uint32_t& blocker) {
        const Walk& w = walks_[i];
        const LabelLine& l = lines_[i];
        const float hx = 0.5f * l.width + rules_.margin, hy = 0.5f * l.height + rules_.margin;
        const PixelPoint c = w.at(s);
        const PixelBox box{c.x - hx, c.y - hy, c.x + hx, c.y + hy};
        const PixelBox& a = rules_.area;
        if (box.x0 < a.x0 || box.y0 < a.y0 || box.x1 > a.x1 || box.y1 > a.y1) return false;
        // The line runs through the label fairly straight, and on beyond it.
        const float r = std::hypot(hx, hy);
        if (!w.on(s - r) || !w.on(s + r)) return false;
        const PixelPoint p = w.at(s - r), q = w.at(s + r);
        if (std::hypot(q.x - p.x, q.y - p.y) < 1.6f * r) return false;
        // Apart from the labels already on this line.
        for (const float t : along_[i])
            if (w.apart(t, s) < 0.5f * rules_.spacing) return false;
        // Clear of every other line, and of every other label by a label's
        // height between their texts, so that labels side by side never
        // read as one ("5130 5160").
        const PixelBox clear = box.grown(std::max(1.0f, l.height - 2 * rules_.margin));
        if (placed_.any_box_meets(clear)) return false;
        if (earlier_.any_box_meets(clear) || earlier_.any_line_in(box)) return false;
        const float reach = 1.5f * r;
        const auto clear_of = [&](const SegmentInfo& g) {
            bool clear = g.line == static_cast<int32_t>(i) &&
                         ((s >= g.from && s <= g.to) ||
                          std::min(w.apart(g.from, s), w.apart(g.to, s)) <= reach);
            if (!clear) blocker = g.segment;
            return clear;
        };
        // A label tried a step on from the last is most often kept off by
        // the same line, a few of its segments along: those are looked at
        // first.
        constexpr uint32_t kBlockerReach = 8;
        if (blocker != kNoBlocker && !own_.each_segment_near(blocker, kBlockerReach, box, clear_of))
            return false;
        if (!own_.each_segment_in(box, clear_of)) return false;
        places_.push_back({i, c, box});
        placed_.add_box(box, static_cast<int32_t>(i));
        along_[i].push_back(s);
        return true;
    }

    std::span<const LabelLine> lines_;
    const LineIndex& earlier_;
    const LabelRules& rules_;
    std::vector<Walk> walks_;
    LineIndex own_; // this field's lines
    // The labels placed on them: boxes only, some hundreds at most, in cells
    // four times as wide as a line index's, whose table then takes a
    // sixteenth of the memory (met fresh by each picture's first field).
    LineIndex placed_{64};
    std::vector<LabelPlace> places_;
    std::vector<std::vector<float>> along_; // distances along each line of its labels
    static constexpr uint32_t kNoBlocker = UINT32_MAX;
    // The blockers of the labels tried last on either side of a search's
    // target (takes()).
    std::array<uint32_t, 2> blockers_{kNoBlocker, kNoBlocker};
};

} // namespace

std::vector<LabelPlace> place_line_labels(std::span<const LabelLine> lines, LineIndex&& own,
                                          const LineIndex& earlier, const LabelRules& rules,
                                          LineIndex* keep) {
    Layout layout(lines, std::move(own), earlier, rules);
    std::vector<LabelPlace> places = layout.run();
    if (keep) layout.give_lines(*keep);
    return places;
}

void add_label_lines(LineIndex& index, std::span<const LabelLine> lines) {
    std::size_t points = 0;
    for (const LabelLine& l : lines)
        points += l.points.size();
    index.reserve(points);
    for (std::size_t i = 0; i < lines.size(); ++i)
        index.add_line(lines[i].points, static_cast<int32_t>(i));
}

std::vector<LabelPlace> place_line_labels(std::span<const LabelLine> lines,
                                          const LineIndex& earlier, const LabelRules& rules,
                                          LineIndex* keep) {
    LineIndex own;
    add_label_lines(own, lines);
    return place_line_labels(lines, std::move(own), earlier, rules, keep);
}

PixelBox label_area() {
    return label_area_of(LINE_GROUPS);
}

PixelBox label_area_of(int32_t groups) {
    constexpr int32_t kTitleRows = 3; // the default title lines of a group
    groups = std::max(1, groups);
    const PnlBlk& p = PNLBLK;
    const auto W = static_cast<float>(p.width), H = static_cast<float>(p.height);
    // The text rows count down from the top of the rows that fit; the
    // title's first line is the second row. Above it the first row, below
    // its last line a gap of a row.
    const float rest = H - p.rows_fit * static_cast<float>(p.row_height);
    const auto rows = static_cast<float>((kTitleRows * groups + 3) * p.row_height);
    // Above the colour bar, a pixel clear of it.
    const auto bar = static_cast<float>(colour_bar_rows(p.height) + 1);
    return {0, std::min(bar, H), W, std::max(0.0f, H - std::max(0.0f, rest) - rows)};
}

namespace {

// The rows below and above an area, reaching far beyond the picture.
std::array<PixelBox, 2> rows_beyond(const PixelBox& a, bool plot_units) {
    constexpr float kFar = 1.0e6f; // pixels beyond any picture
    const float sy = plot_units ? static_cast<float>(std::max(PNLBLK.height, 1)) : 1;
    return {PixelBox{-kFar, -kFar, kFar, a.y0 / sy}, PixelBox{-kFar, a.y1 / sy, kFar, kFar}};
}

} // namespace

std::array<PixelBox, 2> title_and_bar_rows(bool plot_units) {
    return rows_beyond(label_area(), plot_units);
}

PixelBox map_area() {
    PixelBox a = label_area();
    if (!drawing_a_map() || NAVBLK.IPJTYP != "LTLN") return a;
    // The poles' rows, to the half pixel a line drawn on them takes.
    const auto H = static_cast<float>(std::max(PNLBLK.height, 1));
    float x = 0, y = 0;
    if (lat_lon_plot(90, 0, x, y)) a.y1 = std::min(a.y1, y * H + 0.5f);
    if (lat_lon_plot(-90, 0, x, y)) a.y0 = std::max(a.y0, y * H - 0.5f);
    return a;
}

std::array<PixelBox, 2> rows_off_the_map(bool plot_units) {
    return rows_beyond(map_area(), plot_units);
}

bool drawing_a_map() {
    return MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1 && PNLBLK.plot.set();
}

} // namespace nimbo

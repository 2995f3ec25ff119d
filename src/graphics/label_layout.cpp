#include "graphics/label_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/state/panels.h"

namespace nimbo {

bool segment_meets_box(PixelPoint a, PixelPoint b, const PixelBox& box) {
    if (std::max(a.x, b.x) < box.x0 || std::min(a.x, b.x) > box.x1 || std::max(a.y, b.y) < box.y0 ||
        std::min(a.y, b.y) > box.y1)
        return false;
    // Clip the segment's parameter to the box's slabs.
    double t0 = 0, t1 = 1;
    const double d[2] = {static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y};
    const double p[2] = {a.x, a.y};
    const double lo[2] = {box.x0, box.y0}, hi[2] = {box.x1, box.y1};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        double u = (lo[k] - p[k]) / d[k], v = (hi[k] - p[k]) / d[k];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

void LineIndex::clear() {
    segments_.clear();
    boxes_.clear();
    cells_.clear();
    box_cells_.clear();
    field_ = 0;
}

LineIndex::CellRange LineIndex::cells_of(const PixelBox& b) const {
    const auto c = [this](float v) { return static_cast<int64_t>(std::floor(v / cell_)); };
    return {c(b.x0), c(b.y0), c(b.x1), c(b.y1)};
}

void LineIndex::add_line(std::span<const PixelPoint> points, int32_t line) {
    float along = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const PixelPoint a = points[k], b = points[k + 1];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        if (!std::isfinite(length) || std::fabs(a.x) > 1e6f || std::fabs(a.y) > 1e6f ||
            std::fabs(b.x) > 1e6f || std::fabs(b.y) > 1e6f) {
            along += std::isfinite(length) ? length : 0;
            continue;
        }
        const auto n = static_cast<uint32_t>(segments_.size());
        segments_.push_back({a, b, {line, field_, along, along + length}});
        along += length;
        const CellRange r = cells_of(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        for (int64_t cy = r.cy0; cy <= r.cy1; ++cy)
            for (int64_t cx = r.cx0; cx <= r.cx1; ++cx)
                cells_[key(cx, cy)].push_back(n);
    }
}

void LineIndex::add_box(const PixelBox& box, int32_t line) {
    const auto n = static_cast<uint32_t>(boxes_.size());
    boxes_.push_back({box, line, field_});
    const CellRange r = cells_of(box);
    for (int64_t cy = r.cy0; cy <= r.cy1; ++cy)
        for (int64_t cx = r.cx0; cx <= r.cx1; ++cx)
            box_cells_[key(cx, cy)].push_back(n);
}

bool LineIndex::any_box_meets(const PixelBox& box) const {
    const CellRange r = cells_of(box);
    for (int64_t cy = r.cy0; cy <= r.cy1; ++cy)
        for (int64_t cx = r.cx0; cx <= r.cx1; ++cx) {
            const auto it = box_cells_.find(key(cx, cy));
            if (it == box_cells_.end()) continue;
            for (const uint32_t k : it->second)
                if (boxes_[k].box.intersects(box)) return true;
        }
    return false;
}

namespace {

// A line with the distance along it of each of its points.
struct Walk {
    const LabelLine* line = nullptr;
    std::vector<float> along;
    float length() const { return along.empty() ? 0 : along.back(); }

    explicit Walk(const LabelLine& l) : line(&l) {
        along.reserve(l.points.size());
        float s = 0;
        for (std::size_t k = 0; k < l.points.size(); ++k) {
            if (k > 0) {
                const float d = std::hypot(l.points[k].x - l.points[k - 1].x,
                                           l.points[k].y - l.points[k - 1].y);
                s += std::isfinite(d) ? d : 0;
            }
            along.push_back(s);
        }
    }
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
        if (it == along.begin()) return line->points.front();
        if (it == along.end()) return line->points.back();
        const auto k = static_cast<std::size_t>(it - along.begin());
        const float a = along[k - 1], b = along[k];
        const float t = b > a ? (s - a) / (b - a) : 0;
        const PixelPoint p = line->points[k - 1], q = line->points[k];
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
    Layout(std::span<const LabelLine> lines, const LineIndex& earlier, const LabelRules& rules)
        : lines_(lines), earlier_(earlier), rules_(rules), along_(lines.size()) {
        walks_.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            walks_.emplace_back(lines[i]);
            own_.add_line(lines[i].points, static_cast<int32_t>(i));
        }
    }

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
            if (w.length() < rules_.shortest * std::max(l.width, l.height)) continue;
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
        for (float off = 0; off <= reach; off += kStep)
            for (const float sign : {1.0f, -1.0f}) {
                if (off == 0 && sign < 0) continue;
                const float t = target + sign * off;
                if (!w.on(t)) continue;
                if (takes(i, w.wrap(t))) {
                    s = w.wrap(t);
                    return true;
                }
            }
        return false;
    }

    bool takes(std::size_t i, float s) {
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
        // Clear of every other label and line.
        const PixelBox clear = box.grown(1);
        if (placed_.any_box_meets(clear)) return false;
        if (earlier_.any_box_meets(clear) || earlier_.any_line_in(box)) return false;
        const float reach = 1.5f * r;
        const bool free = own_.each_segment_in(box, [&](const SegmentInfo& g) {
            if (g.line != static_cast<int32_t>(i)) return false;
            if (s >= g.from && s <= g.to) return true;
            return std::min(w.apart(g.from, s), w.apart(g.to, s)) <= reach;
        });
        if (!free) return false;
        places_.push_back({i, c, box});
        placed_.add_box(box, static_cast<int32_t>(i));
        along_[i].push_back(s);
        return true;
    }

    std::span<const LabelLine> lines_;
    const LineIndex& earlier_;
    const LabelRules& rules_;
    std::vector<Walk> walks_;
    LineIndex own_;    // this field's lines
    LineIndex placed_; // and the labels placed on them
    std::vector<LabelPlace> places_;
    std::vector<std::vector<float>> along_; // distances along each line of its labels
};

} // namespace

std::vector<LabelPlace> place_line_labels(std::span<const LabelLine> lines,
                                          const LineIndex& earlier, const LabelRules& rules) {
    return Layout(lines, earlier, rules).run();
}

PixelBox label_area() {
    constexpr int32_t kTitleRows = 4; // the three default title lines and a gap
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    const auto rows = static_cast<float>(kTitleRows * PNLBLK.row_height);
    return {0, 0, W, std::max(0.0f, H - rows)};
}

} // namespace nimbo

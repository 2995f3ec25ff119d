/*
 * Tells whether a new station model would cover one already placed. OverlapList sorts positions
 * into cells sized from the box, so clear has to set the box before add and overlaps are used; a
 * test then reads nine cells. SFMOVR scans plain lists instead, with the same box arithmetic.
 */
#include "planview/station_overlap.h"
#include "planview/statuses.h"

#include <algorithm>
#include <cmath>

namespace nimbo {
namespace {

struct Box {
    int64_t x1, x2, y1, y2;
};

// The casts cut toward zero: x = 10.7 with a left extent of 2.5 gives 8.
Box box_at(float x, float y, const StationBox& b) {
    return {static_cast<int64_t>(x - b[0]), static_cast<int64_t>(x + b[1]),
            static_cast<int64_t>(y - b[3]), static_cast<int64_t>(y + b[2])};
}

bool inside(int64_t v, int64_t lo, int64_t hi) {
    return v >= lo && v <= hi;
}

// Looks only for ends of the listed box `l` within the new box `n`, so both need the same extents:
// a much larger listed box around the new one would go unnoticed.
bool overlap(const Box& n, const Box& l) {
    return (inside(l.x1, n.x1, n.x2) || inside(l.x2, n.x1, n.x2)) &&
           (inside(l.y1, n.y1, n.y2) || inside(l.y2, n.y1, n.y2));
}

} // namespace

void OverlapList::clear(const StationBox& box) {
    box_ = box;
    // A listed position that overlaps lies less than a box's width (height)
    // away, give or take the truncation: cells that large leave it in the
    // cell of the new position or a neighbour.
    cell_w_ = std::max(1.0f, std::ceil(box[0] + box[1]) + 3);
    cell_h_ = std::max(1.0f, std::ceil(box[2] + box[3]) + 3);
    x_.clear();
    y_.clear();
    cells_.clear();
}

bool OverlapList::overlaps(float x, float y) const {
    const Box n = box_at(x, y, box_);
    // floor, unlike a bare cast, puts small negative positions in cell -1; add has to compute
    // cells the same way.
    const auto cx = static_cast<int64_t>(std::floor(x / cell_w_));
    const auto cy = static_cast<int64_t>(std::floor(y / cell_h_));
    for (int64_t i = cx - 1; i <= cx + 1; ++i)
        for (int64_t j = cy - 1; j <= cy + 1; ++j) {
            const auto it = cells_.find(key(i, j));
            if (it == cells_.end()) continue;
            for (const uint32_t k : it->second)
                if (overlap(n, box_at(x_[k], y_[k], box_))) return true;
        }
    return false;
}

void OverlapList::add(float x, float y) {
    if (x_.size() >= kCapacity) return;
    const auto cx = static_cast<int64_t>(std::floor(x / cell_w_));
    const auto cy = static_cast<int64_t>(std::floor(y / cell_h_));
    // The index is taken before the position is pushed, while the size still equals its future
    // place.
    cells_[key(cx, cy)].push_back(static_cast<uint32_t>(x_.size()));
    x_.push_back(x);
    y_.push_back(y);
}

} // namespace nimbo

void SFMOVR(float x, float y, std::span<const float> xs, std::span<const float> ys, int32_t count,
            const nimbo::StationBox& box, nimbo::StationPlotStatus& status) {
    using namespace nimbo;
    status = kNoFailure;
    const Box n = box_at(x, y, box);
    const std::size_t m =
        std::min({xs.size(), ys.size(), static_cast<std::size_t>(std::max(count, int32_t{0}))});
    for (std::size_t k = 0; k < m; ++k)
        if (overlap(n, box_at(xs[k], ys[k], box))) {
            status = kStationOverlaps;
            return;
        }
}

// Keeping station models apart: the box of one station model and the list
// of the positions drawn so far in a picture.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/console/statuses.h"
#include "planview/statuses.h"

namespace nimbo {

// Extents of one station model from its position, in pixels: left, right,
// up (added to y) and down (subtracted from y).
using StationBox = std::array<float, 4>;

// The positions drawn so far, with an index of buckets so that a test looks
// only at the positions near it; it decides as the scan of SFMOVR.
class OverlapList {
  public:
    static constexpr std::size_t kCapacity = 2970000;
    // Empties the list for a picture whose station models have this box.
    void clear(const StationBox& box);
    // True when a station model at (x, y) would overlap one in the list.
    bool overlaps(float x, float y) const;
    // Appends a position (nothing once the list is full).
    void add(float x, float y);
    std::size_t count() const { return x_.size(); }
    std::span<const float> xs() const { return x_; }
    std::span<const float> ys() const { return y_; }
    const StationBox& box() const { return box_; }

  private:
    int64_t key(int64_t cx, int64_t cy) const { return (cx << 32) ^ (cy & 0xffffffff); }
    StationBox box_{};
    float cell_w_ = 1, cell_h_ = 1;
    std::vector<float> x_, y_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};

} // namespace nimbo

// kStationOverlaps when a station model at (x, y) would overlap one of the
// first `count` listed positions, else kNoFailure; the list is not changed. Boxes run from x minus
// the left extent to x plus the right one and from y minus the down extent
// to y plus the up one, each end truncated to a whole pixel; two overlap
// when one of the listed box's x ends and one of its y ends lie within the
// new box (ends included).
// The program does not call it: its tests do.
void SFMOVR(float x, float y, std::span<const float> xs, std::span<const float> ys, int32_t count,
            const nimbo::StationBox& box, nimbo::StationPlotStatus& status);

// The mask grid: one truth value per point of the picture's grid (true,
// stored as -1, keeps the point; false, 0, blanks it), built by the mask
// executor from the groups of a mask part and applied once by the next
// drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "command/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {

inline constexpr int32_t kMaskTrue = -1;
inline constexpr int32_t kMaskFalse = 0;

// The grid with the size it was made for; a drawing of another size does
// not use it.
struct MaskGrid {
    int32_t nx = 0, ny = 0;
    std::vector<int32_t> values;

    std::size_t points() const {
        return nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;
    }
    // Full size for an nx by ny grid, every point false.
    void allocate(int32_t nx_, int32_t ny_) {
        nx = nx_ > 0 ? nx_ : 0;
        ny = ny_ > 0 ? ny_ : 0;
        values.assign(points(), kMaskFalse);
    }
    // A placeholder that fits no grid.
    void placeholder() {
        nx = ny = 0;
        values.assign(1, kMaskFalse);
    }
    void release() {
        nx = ny = 0;
        values = {};
    }
    bool fits(int32_t nx_, int32_t ny_) const {
        return nx_ == nx && ny_ == ny && nx > 0 && ny > 0 && values.size() == points();
    }
    // A value counts as true when its lowest bit is set.
    static bool kept(int32_t v) { return (v & 1) != 0; }
};

// Before a drawing: when a mask is asked for, every point of `a` (and of
// `b`, the second component of a pair, when given) that the mask does not
// keep becomes 9.9E31. The mask applies only when it holds exactly
// `points` values; otherwise the drawing is unmasked and the log says so.
// Both mask switches are cleared either way.
void apply_mask(std::span<const int32_t> mask, std::size_t points, float* a, float* b = nullptr);

} // namespace nimbo

// Folds a group's grid into the mask. Values outside the thresholds of
// MSKBLK become 9.9E31 in `grid`; every other point that is not 9.9E31 is
// in range and gets the value of the combination word ("AND", "OR", "NOT")
// under the positive or the negative mask switch. Points beyond the mask's
// own size are never written. `status` is left as it is.
void MAKEMASK(float* grid, nimbo::MaskGrid& mask, const nimbo::C4& word, bool positive,
              bool negative, int32_t nx, int32_t ny, nimbo::LineStatus& status);

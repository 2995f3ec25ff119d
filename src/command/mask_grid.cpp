/*
 * Applies the finished mask to a drawing's grids and folds one group's grid into the mask. Both
 * work point by point on flat arrays and share MSKBLK: MAKEMASK reads its thresholds, while
 * apply_mask reads and clears its switches, so one request masks one drawing.
 */
#include "command/mask_grid.h"

#include <algorithm>

#include "command/records.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "kit/trace.h"

void nimbo::apply_mask(std::span<const int32_t> mask, std::size_t points, float* a, float* b) {
    const bool asked = MSKBLK.positive || MSKBLK.negative;
    // Cleared before the early returns, so a null grid or a size that does not fit still uses the
    // request up.
    MSKBLK.positive = MSKBLK.negative = false;
    if (!asked || !a) return;
    if (mask.size() != points) {
        runlog::line("MASK SIZE DOES NOT FIT - NOT APPLIED");
        return;
    }
    for (std::size_t k = 0; k < points; ++k) {
        if (MaskGrid::kept(mask[k])) continue;
        a[k] = GMISS;
        if (b) b[k] = GMISS;
    }
}

void MAKEMASK(float* grid, nimbo::MaskGrid& mask, const nimbo::C4& word, bool positive,
              bool negative, int32_t nx, int32_t ny, nimbo::LineStatus&) {
    using namespace nimbo;
    const float lower = MSKBLK.lower, upper = MSKBLK.upper;
    trace((ListLine("MAKEMASK start ") << lower << upper << nx << ny).str());
    const std::size_t points =
        nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;
    // The value an in-range point takes; none when the switches and the
    // word ask for no change.
    const bool known = word == "AND" || word == "OR" || word == "NOT";
    const bool changes = known && (positive || negative);
    // "NOT" writes the opposite of the other words: 0 under the positive switch, -1 under the
    // negative one. With both switches on, positive decides.
    const int32_t value = positive ? (word == "NOT" ? kMaskFalse : kMaskTrue)
                                   : (word == "NOT" ? kMaskTrue : kMaskFalse);
    const std::size_t masked = std::min(points, mask.values.size());
    bool replaced_kept = false;
    for (std::size_t k = 0; grid && k < points; ++k) {
        float& g = grid[k];
        // Out of range, or no number at all: missing.
        if (!(g >= lower && g <= upper)) g = GMISS;
        // Missing is tested again because an upper limit of 9.9E31 or more lets a missing value
        // through the range test.
        if (g == GMISS || !changes || k >= masked) continue;
        mask.values[k] = value;
        replaced_kept = replaced_kept || g == nimbo::kOperatorMissing;
    }
    // Values that "MGTN" or "MLTN" replaced are ordinary values here.
    if (replaced_kept) runlog::line("MAKEMASK: VALUES OF 1.0E30 COUNT AS IN RANGE");
    trace("MAKEMASK end ");
}

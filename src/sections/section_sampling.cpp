// Sampling grids along a section and reshaping the section array for the
// left-edge ("XLBL") and bottom-row ("XLBB") displays. Every index is kept
// inside the component handed in.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sections/section_setup.h"

using namespace nimbo;

namespace {

// Rows of ncol values that fit in the component, at most nrow.
int32_t rows_that_fit(std::span<const float> component, int32_t ncol, int32_t nrow) {
    if (ncol <= 0) return 0;
    return std::min<int64_t>(nrow, static_cast<int64_t>(component.size()) / ncol);
}

float custom_grid_value(const float* grid, int32_t nx, int32_t ny, float x, float y) {
    // The fractional parts are cut off: x = 7.9 reads column 7.
    if (!(x >= 1.0f && y >= 1.0f && x < nx + 1.0f && y < ny + 1.0f)) return GMISS;
    const auto i = static_cast<int64_t>(x), j = static_cast<int64_t>(y);
    return grid[(j - 1) * nx + (i - 1)];
}

// A displayed grid that closes the circle in `period` columns (its own, or
// all but the last where that repeats the first's meridian), with two
// columns of the other side of the seam on each side of it, so that the
// stencil of a point by the seam or beyond the last column reads round it.
struct RoundGrid {
    std::vector<float> values;
    int32_t period = 0;
    void make(const float* grid, int32_t nx, int32_t p, int32_t ny) {
        period = p;
        values.resize(static_cast<std::size_t>(p + 4) * static_cast<std::size_t>(ny));
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = -2; i < p + 2; ++i)
                values[static_cast<std::size_t>(j) * (p + 4) + (i + 2)] =
                    grid[static_cast<std::ptrdiff_t>(j) * nx + (i + p) % p];
    }
    // The grid's column x taken round the circle, on the padded grid.
    float column(float x) const {
        const auto c = static_cast<float>(period);
        return std::fmod(std::fmod(x - 1.0f, c) + c, c) + 3.0f;
    }
};

// The value at (x, y) of a window that does not close the circle; a point
// up to a column and a half beyond its first or last column (a section's
// end where the window stops a column short of it, as at the seam) reads
// the edge's values carried on linearly, so that the lines ending the
// section's frame still cross between its last two points.
float window_value(const float* grid, int32_t nx, int32_t ny, float x, float y) {
    constexpr float kReach = 1.5f;
    float value = GMISS;
    const float edge = x < 1.0f ? 1.0f : static_cast<float>(nx);
    const float beyond = std::fabs(x - edge);
    if ((x >= 1.0f && x <= static_cast<float>(nx)) || nx < 2 || !(beyond <= kReach)) {
        BILIN(grid, nx, ny, x, y, value);
        return value;
    }
    float at_edge = GMISS, inside = GMISS;
    BILIN(grid, nx, ny, edge, y, at_edge);
    BILIN(grid, nx, ny, x < 1.0f ? 2.0f : edge - 1.0f, y, inside);
    if (is_missing(at_edge) || is_missing(inside)) return GMISS;
    return at_edge + beyond * (at_edge - inside);
}

} // namespace

void XSCOUT(const float* grid, int32_t nx, int32_t ny, std::span<const float> xpos,
            std::span<const float> ypos, int32_t ncol, int32_t npts, int32_t k1, int32_t k2,
            int32_t lev, std::span<float> component) {
    trace("xscout start");
    const int32_t off = std::max(0, (ncol - npts) / 2);
    const int32_t points = static_cast<int32_t>(std::min(xpos.size(), ypos.size()));
    // A section across the 0-degree seam of a global grid reads round it.
    RoundGrid round;
    const int32_t period = KGDBLK.CGRFLG ? 0 : window_circle(nx);
    if (period >= 4)
        for (int32_t k = std::max(k1, 1); k <= std::min(k2, points); ++k)
            if (!(xpos[k - 1] >= 2.0f && xpos[k - 1] <= static_cast<float>(nx - 1))) {
                round.make(grid, nx, period, ny);
                break;
            }
    for (int32_t k = std::max(k1, 1); k <= std::min(k2, points); ++k) {
        const int32_t c = off + k;
        if (c >= ncol || lev < 0) continue;
        const int64_t at = static_cast<int64_t>(lev) * ncol + c;
        if (at >= static_cast<int64_t>(component.size())) continue;
        float value = GMISS;
        if (KGDBLK.CGRFLG)
            value = custom_grid_value(grid, nx, ny, xpos[k - 1], ypos[k - 1]);
        else if (!round.values.empty())
            BILIN(round.values.data(), period + 4, ny, round.column(xpos[k - 1]), ypos[k - 1],
                  value);
        else
            value = window_value(grid, nx, ny, xpos[k - 1], ypos[k - 1]);
        component[at] = value;
    }
    trace("xscout end");
}

void XLFTCL(std::span<float> component, int32_t ncol, int32_t npts, int32_t nrow) {
    trace("xlftcl start ");
    const int32_t m = (ncol - npts) / 2;
    runlog::line("xlftcl: LPT = " + std::to_string(m + 1));
    const int32_t lc = std::max(0, m);
    const int32_t rows = rows_that_fit(component, ncol, nrow);
    for (int32_t r = 1; r < rows; ++r) {
        float* row = component.data() + static_cast<int64_t>(r) * ncol;
        for (int32_t f = lc + 1; f < ncol; ++f) {
            if (is_missing(row[f])) continue;
            row[lc] = row[f];
            std::fill(row + f, row + ncol, GMISS);
            break;
        }
    }
    trace("xlftcl end ");
}

void XBTMRW(std::span<float> component, int32_t ncol, int32_t, int32_t nrow) {
    trace("xbtmrw start " + std::to_string(ncol) + " " + std::to_string(nrow));
    const int32_t rows = rows_that_fit(component, ncol, nrow);
    if (rows > 0) {
        component[0] = GMISS;
        for (int32_t c = 1; c < ncol; ++c) {
            for (int32_t r = 1; r < rows; ++r) {
                const float v = component[static_cast<int64_t>(r) * ncol + c];
                if (is_missing(v)) continue;
                component[c] = v;
                break;
            }
        }
        std::fill(component.begin() + ncol, component.begin() + static_cast<int64_t>(rows) * ncol,
                  GMISS);
    }
    trace("xbtmrw end");
}

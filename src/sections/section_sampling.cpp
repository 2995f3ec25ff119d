// Sampling grids along a section and reshaping the section array for the
// left-edge ("XLBL") and bottom-row ("XLBB") displays. Every index is kept
// inside the component handed in.
#include <algorithm>
#include <string>

#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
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

} // namespace

void XSCOUT(const float* grid, int32_t nx, int32_t ny, std::span<const float> xpos,
            std::span<const float> ypos, int32_t ncol, int32_t npts, int32_t k1, int32_t k2,
            int32_t lev, std::span<float> component) {
    trace("xscout start");
    const int32_t off = std::max(0, (ncol - npts) / 2);
    const int32_t points = static_cast<int32_t>(std::min(xpos.size(), ypos.size()));
    for (int32_t k = std::max(k1, 1); k <= std::min(k2, points); ++k) {
        const int32_t c = off + k;
        if (c >= ncol || lev < 0) continue;
        const int64_t at = static_cast<int64_t>(lev) * ncol + c;
        if (at >= static_cast<int64_t>(component.size())) continue;
        float value = GMISS;
        if (KGDBLK.CGRFLG)
            value = custom_grid_value(grid, nx, ny, xpos[k - 1], ypos[k - 1]);
        else
            BILIN(grid, nx, ny, xpos[k - 1], ypos[k - 1], value);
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

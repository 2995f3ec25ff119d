/*
 * Pushes a section's two end coordinates apart and, separately, divides a grid line into equal
 * steps kept in the shared SCTPTS, sizing the section array from the point and level counts.
 */
#include "sections/section_line.h"

#include <algorithm>
#include <cmath>

#include "sections/records.h"

namespace nimbo {

void nudge_section_ends(float& end1, float& end2) {
    end1 += 0.01f;
    end2 -= 0.01f;
    if (end1 < end2) end1 -= 0.02f;
    if (end1 < end2) end2 += 0.02f;
}

void nudge_section_longitudes(float& lon1, float& lon2) {
    const float near2 =
        lon1 + static_cast<float>(std::remainder(static_cast<double>(lon2) - lon1, 360.0));
    // Only the shift goes back to lon2, which keeps its own turn: -345 and 0 compare as -345 and
    // -360, and lon2 ends at -0.01.
    float moved2 = near2;
    nudge_section_ends(lon1, moved2);
    lon2 += moved2 - near2;
}

bool lay_out_section(float x1, float y1, float x2, float y2, bool wide, int32_t levels,
                     SctSiz& sizes, SectionLine& line) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const auto n0 = static_cast<int32_t>(std::max(std::fabs(dx), std::fabs(dy)) + 0.5f);
    if (n0 <= 0 || levels < 1) return false;
    const int32_t n = wide ? 50 : std::max(n0, 3);
    // For 19 levels, 1000 / 20 - 1 allows 49 segments: 50 points by 20 rows fill 1000 values.
    const int32_t max_segments = std::min(1000 / (levels + 1) - 1, SctPts::kMaxPoints - 1);
    const int32_t nseg = std::max(1, std::min(n, max_segments));
    const int32_t npts = nseg + 1;
    SCTPTS.x[0] = x1;
    SCTPTS.y[0] = y1;
    for (int32_t k = 1; k < npts; ++k) {
        SCTPTS.x[k] = SCTPTS.x[k - 1] + dx / nseg;
        SCTPTS.y[k] = SCTPTS.y[k - 1] + dy / nseg;
    }
    line.segments = nseg;
    line.x2 = SCTPTS.x[npts - 1];
    line.y2 = SCTPTS.y[npts - 1];
    line.grid_lengths = npts * std::sqrt(dx * dx + 0.00001f + dy * dy) / nseg;
    sizes.points = npts;
    sizes.sampling = npts;
    // Many levels widen a short section's rows: 10 points at 19 levels get max(10, 32) + 1 = 33
    // columns.
    sizes.row_length = std::max(npts, static_cast<int32_t>(1.7f * levels)) + 1;
    sizes.first = 1;
    sizes.last = npts;
    sizes.rows = levels + 1;
    return true;
}

} // namespace nimbo

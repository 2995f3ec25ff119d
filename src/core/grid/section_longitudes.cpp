#include "core/grid/section_longitudes.h"

#include <cmath>

#include "core/grid/missing.h"
#include "core/nav/records.h"

namespace nimbo {

void fold_section_longitudes(std::span<float> west) {
    const ModBlk& m = MODBLK;
    // The left end as the line names it (within half a circle of 0),
    // whatever longitudes the grid keeps: one convention on every grid.
    const double left = std::remainder(static_cast<double>(m.xsect_left_lon), 360.0);
    const double middle = left + std::remainder(m.xsect_right_lon - left, 360.0) / 2;
    for (float& v : west)
        if (!is_absent(v)) v = static_cast<float>(middle + std::remainder(v - middle, 360.0));
}

} // namespace nimbo

#include "sections/section_grid.h"

#include <algorithm>

#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "maps/records.h"

namespace nimbo {

maps::GridPos section_full_grid(float lat, float lon) {
    return maps::to_grid(lat, lon, true);
}

bool section_on_grid(float lat, float lon) {
    const maps::GridPos p = section_full_grid(lat, lon);
    const NavBlk& n = NAVBLK;
    // Between the last column and the first of a grid that closes the
    // circle (the 0-degree seam of a global grid) is on it too.
    const float east = static_cast<float>(n.IXE) + (seam_columns() > 0 ? 1.0f : 0.0f);
    return p.x >= static_cast<float>(n.IXS) && p.x <= east && p.y >= static_cast<float>(n.JYS) &&
           p.y <= static_cast<float>(n.JYE);
}

float shortest_way_round(float x1, float x2, int32_t circle) {
    if (circle <= 0) return x2;
    const auto c = static_cast<float>(circle);
    while (x2 - x1 > 0.5f * c)
        x2 -= c;
    while (x1 - x2 > 0.5f * c)
        x2 += c;
    return x2;
}

maps::GridPos window_position(float lat, float lon) {
    maps::GridPos p = section_full_grid(lat, lon);
    if (KGDBLK.CGRFLG) return p;
    const auto stride = static_cast<float>(std::max(SUBWIN.ISBSKP, 1));
    p.x = (p.x - static_cast<float>(SUBWIN.i1)) / stride + 1.0f;
    p.y = (p.y - static_cast<float>(SUBWIN.j1)) / stride + 1.0f;
    return p;
}

} // namespace nimbo

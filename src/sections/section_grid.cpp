#include "sections/section_grid.h"

#include <algorithm>

#include "core/nav/records.h"
#include "maps/records.h"

namespace nimbo {

maps::GridPos section_full_grid(float lat, float lon) {
    return maps::to_grid(lat, lon, true);
}

bool section_on_grid(float lat, float lon) {
    const maps::GridPos p = section_full_grid(lat, lon);
    const NavBlk& n = NAVBLK;
    return p.x >= static_cast<float>(n.IXS) && p.x <= static_cast<float>(n.IXE) &&
           p.y >= static_cast<float>(n.JYS) && p.y <= static_cast<float>(n.JYE);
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

#include "core/nav/earth_wind.h"

#include <cmath>

void nimbo::turn_wind_to_earth(const NavBlk& nav, float lon, float& u, float& v) {
    if (nav.IPJTYP != "NPST") return;
    // Both longitudes are positive west: the angle east of the orientation
    // is the orientation less the point's.
    const float a = (nav.GLONVT - lon) * 0.017453292f;
    const float gu = u, gv = v;
    u = gu * std::cos(a) + gv * std::sin(a);
    v = gv * std::cos(a) - gu * std::sin(a);
}

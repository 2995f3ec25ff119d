/*
 * Centres the section's points in the row, then clamps both ends to valid columns.
 */
#include "command/section_columns.h"

#include <algorithm>

namespace nimbo {

SectionColumns section_point_columns(const SctSiz& sizes, int32_t nx) {
    const int32_t points = sizes.points;
    const int32_t end = std::max(nx - 1, 0);
    SectionColumns c;
    // With nx 51 and 11 points: 40 / 2 + 1 = 21, so columns 21 to 31.
    c.first = points > 0 ? std::max(0, (nx - points) / 2) + 1 : 0;
    c.last = points > 0 ? std::min(nx - 1, c.first + points - 1) : nx - 1;
    c.first = std::clamp(c.first, 0, end);
    c.last = std::clamp(c.last, c.first, end);
    return c;
}

} // namespace nimbo

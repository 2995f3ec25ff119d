/*
 * Tells for a single pixel whether a hatch line passes through it.
 */
#include "kit/hatch.h"

#include <algorithm>
#include <array>

namespace nimbo {

bool hatch_inked(int32_t density, int32_t angle, int32_t col, int32_t row) {
    static constexpr std::array<int32_t, 5> kSpacing = {4, 6, 8, 11, 14};
    const int32_t sp = kSpacing[static_cast<std::size_t>(std::clamp(density, 1, 5) - 1)];
    int32_t k = 0;
    switch (std::clamp(angle, 1, 4)) {
    case 1:
        k = row;
        break;
    case 2:
        k = col + row;
        break;
    case 3:
        k = col;
        break;
    default:
        // The added multiple of sp leaves the remainder as it was: column 2, row 8 at spacing 6 is
        // inked.
        k = col - row + sp * 100000;
        break;
    }
    return k % sp == 0;
}

} // namespace nimbo

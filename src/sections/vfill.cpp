/*
 * Closes gaps in a section's array in two passes, first down the columns and then along the
 * levels. The second pass reads what the first has written, so values filled vertically also serve
 * as ends for horizontal filling, and swapping the passes would change the result.
 */
#include "sections/vfill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/interp_point.h"
#include "core/text/textconv.h"
#include "kit/trace.h"
#include "sections/records.h"

void VFILL(float* d, int32_t np, int32_t nl) {
    nimbo::trace((nimbo::ListLine("vfill start ") << np << nl).str());
    if (np < 1 || nl < 1) {
        nimbo::trace("vfill end");
        return;
    }
    const auto at = [&](int32_t k, int32_t l) -> float& {
        return d[static_cast<std::ptrdiff_t>(l - 1) * np + (k - 1)];
    };
    const auto valid = [](float v) { return v < 1.0E29f; };

    // Level coordinates: the level number, or the logarithm of a numeric
    // level code. Levels beyond the section list keep their number.
    std::vector<float> s(static_cast<std::size_t>(nl) + 1);
    for (int32_t i = 1; i <= nl; ++i)
        s[i] = static_cast<float>(i);
    // Bounded three ways, so that the loop stays inside s, the levels in use and the PLVL table
    // itself.
    const int32_t listed =
        std::min<int32_t>(nl, std::min<int32_t>(nimbo::LVLBLK.NPLVL, nimbo::LvlBlk::kMaxLevels));
    for (int32_t i = 1; i <= listed; ++i) {
        float v = 0;
        FLPLVL(nimbo::LVLBLK.PLVL[i - 1], v);
        if (v <= 1.0E29f) s[i] = std::log(v);
    }

    // Down each column, linear in the level coordinate.
    for (int32_t k = 1; k <= np; ++k) {
        // f is the last valid level met, 0 while there is none; gaps before the first or after the
        // last valid value therefore have no second end and stay.
        int32_t f = 0;
        for (int32_t i = 1; i <= nl; ++i) {
            if (!valid(at(k, i))) continue;
            if (f > 0 && i - f > 1) {
                for (int32_t m = f + 1; m < i; ++m) {
                    float& out = at(k, m);
                    out = 0.0f;
                    VINTRP(&at(k, f), &at(k, i), &s[f], &s[i], &s[m], &out, 1);
                }
            }
            f = i;
        }
    }

    // Along each level, linear in the point index.
    for (int32_t l = 1; l <= nl; ++l) {
        int32_t p = 0;
        for (int32_t q = 1; q <= np; ++q) {
            if (!valid(at(q, l))) continue;
            if (p > 0 && q - p > 1) {
                // The weights are the distances to the opposite ends: with p = 2, q = 5 and values
                // 10 and 40, point 3 gets (2*10 + 1*40)/3 = 20 and point 4 gets 30.
                for (int32_t k = p + 1; k < q; ++k)
                    at(k, l) = (static_cast<float>(q - k) * at(p, l) +
                                static_cast<float>(k - p) * at(q, l)) /
                               static_cast<float>(q - p);
            }
            p = q;
        }
    }
    nimbo::trace("vfill end");
}

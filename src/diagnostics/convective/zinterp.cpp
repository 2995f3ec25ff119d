/*
 * Fills target heights above the ground from one profile in a single upward pass. Each target is
 * placed between the first level at or above it and the point beneath, which is a lower level or
 * the ground itself. The outputs start out as MISSING, so a target the pass doesn't reach needs no
 * further handling. The level index carries over from target to target, which is why the targets
 * must ascend.
 */
#include "diagnostics/convective/zinterp.h"

#include <algorithm>
#include <cmath>

#include "core/grid/interp_point.h"
#include "kit/runlog.h"

int32_t ZINTERP1(float missing, int32_t nlev, float& zsfc, float psfc, float vsfc,
                 std::span<const float> value, std::span<const float> pres,
                 std::span<const float> hght, int32_t nout, std::span<const float> targets,
                 std::span<float> out1, std::span<float> out2) {
    if (zsfc < 0.0f) zsfc = 0.0f;
    const auto nl = static_cast<int32_t>(std::min(
        {static_cast<std::size_t>(std::max(nlev, 0)), value.size(), pres.size(), hght.size()}));
    const bool with_pressure = !out2.empty();
    // Without a pressure output the size of OUT1 stands in, so the empty OUT2 does not cut the
    // count to 0.
    const auto no =
        static_cast<int32_t>(std::min({static_cast<std::size_t>(std::max(nout, 0)), targets.size(),
                                       out1.size(), with_pressure ? out2.size() : out1.size()}));
    std::fill_n(out1.begin(), no, missing);
    if (with_pressure) std::fill_n(out2.begin(), no, missing);
    // Takes the pressure writes when there is no OUT2.
    float unused = missing;
    // Height above the ground of level k (0-based); MISSING below it.
    const float ground = zsfc;
    // With the ground at 300 m, a level at 1300 m gives 1000 and one at 250 m gives MISSING.
    const auto above = [&](int32_t k) {
        const float h = hght[static_cast<std::size_t>(k)] - ground;
        return h < 0.0f ? missing : h;
    };
    const auto at = [](std::span<const float> a, int32_t k) {
        return a[static_cast<std::size_t>(k)];
    };

    int32_t filled = 0;
    // The lowest level at or above a target never lies below the one of
    // the target before it, so the search goes on from there.
    int32_t j = 0;
    for (int32_t t = 0; t < no && nl >= 1; ++t) {
        const float target = targets[static_cast<std::size_t>(t)];
        float& r1 = out1[static_cast<std::size_t>(t)];
        float& r2 = with_pressure ? out2[static_cast<std::size_t>(t)] : unused;
        if (target > above(nl - 1)) break;
        while (j < nl && (above(j) == missing || above(j) < target))
            ++j;
        if (j == nl) break;
        if (above(j) == target) {
            r1 = at(value, j);
            r2 = at(pres, j);
        } else if (j == 0) {
            r1 = vsfc;
            r2 = psfc;
        } else {
            // The lower point: the first level down that is below the
            // target, or the ground when that level lies below it.
            int32_t k = j - 1;
            // A level below the ground also ends the search. With the ground at 300 m, levels at
            // 250 and 1300 m and a target of 500, the lower point is the ground at 0, and the
            // field lies halfway between VSFC and the upper value.
            while (k >= 0 && above(k) != missing && above(k) > target)
                --k;
            if (k < 0) break;
            float z1 = 0.0f, v1 = vsfc, p1 = psfc;
            if (above(k) != missing) {
                z1 = above(k);
                v1 = at(value, k);
                p1 = at(pres, k);
            }
            if (z1 == target) {
                r1 = v1;
                r2 = p1;
            } else {
                const float z2 = above(j), v2 = at(value, j), p2 = at(pres, j);
                if (v1 != missing && v2 != missing) r1 = LINTERP(z1, v1, z2, v2, target);
                // Halfway between 1000 and 800 hPa this gives 894.4, not 900. The test for
                // positive values keeps the logarithm defined.
                if (with_pressure && p1 > 0.0f && p2 > 0.0f)
                    r2 = std::exp(LINTERP(z1, std::log(p1), z2, std::log(p2), target));
            }
        }
        // A target placed between two points counts even where its field or pressure stayed
        // MISSING.
        ++filled;
    }
    if (filled < 3) nimbo::runlog::line("WARNING: NUMBER OF INTERPOLATED LEVELS < 3");
    return filled;
}

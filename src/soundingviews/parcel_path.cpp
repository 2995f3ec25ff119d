/*
 * Computes the points of a lifted parcel's curve and the pressure where it stops. parcel_end picks
 * that pressure, which suits parcel_path as `end`. The path starts at the parcel itself, goes to
 * the condensation level in one piece, and then follows wobus_lift upward.
 */
#include "soundingviews/parcel_path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/grid/missing.h"
#include "sounding/library/condensation.h"
#include "sounding/library/wobus.h"

namespace nimbo {

float parcel_end(std::span<const float> P, std::span<const float> T, float top) {
    float end = 0;
    // Levels may come in any order, since the lowest usable pressure wins; an `end` of 0 means
    // none was found yet.
    for (std::size_t i = 0; i < std::min(P.size(), T.size()); ++i)
        if (P[i] > 0 && std::isfinite(P[i]) && !is_snd_missing(P[i]) && T[i] < 100 &&
            !is_snd_missing(T[i]) && (end == 0 || P[i] < end))
            end = P[i];
    return end > top ? end : top;
}

std::vector<ParcelPoint> parcel_path(float P0, float T0, float Td0, float end) {
    std::vector<ParcelPoint> path{{T0, P0}};
    float pL = 0, tL = 0;
    thermo::depression_lcl(P0, T0, Td0, pL, tL);
    if (!(pL > end)) {
        // The data end under the condensation level: the dry piece as far
        // as they reach.
        const float f = std::log(P0 / end) / std::log(P0 / pL);
        // For P0 1000, condensation level 800 and end 900, f is about 0.47. Where both logarithms'
        // ratio is not finite, the path keeps its first point alone.
        if (std::isfinite(f) && f >= 0 && f <= 1) path.push_back({T0 + f * (tL - T0), end});
        return path;
    }
    path.push_back({tL, pL});
    if (!std::isfinite(tL)) return path;
    const auto m = static_cast<int32_t>(std::clamp((pL - end) / 50, -1.0f, 100.0f));
    for (int32_t j = 1; j <= m; ++j) {
        const float p = pL - 50.0f * static_cast<float>(j);
        // With pL 850 and end 250 the twelfth step falls on 250 itself; stopping here keeps that
        // point from being added twice.
        if (!(p > end)) break;
        path.push_back({thermo::wobus_lift(pL, tL, p), p});
    }
    path.push_back({thermo::wobus_lift(pL, tL, end), end});
    return path;
}

} // namespace nimbo

/*
 * Computes a scale from the level list LVLBLK, a power, packed degrees in both directions, and a
 * row from SKWBLK; the functions do not call one another.
 */
#include "sounding/library/misc.h"

#include <cmath>

#include "core/text/textconv.h"
#include "gridfile/records.h"
#include "sounding/records.h"

float VV2CMS(int32_t K) {
    constexpr float kNoScale = 1000.0f;
    const auto& list = nimbo::LVLBLK;
    const int n = list.NPLVL;
    // Must come before PLVL is read; requiring K between 1 and n also rules out an empty list.
    if (n > nimbo::LvlBlk::kMaxLevels || K < 1 || K > n) return kNoScale;
    float p1, pn, pk;
    FLPLVL(list.PLVL[0], p1);
    FLPLVL(list.PLVL[n - 1], pn);
    FLPLVL(list.PLVL[K - 1], pk);
    if (p1 > 1E29f || pn > 1E29f || pk > 1E29f) return kNoScale;
    if (p1 <= 0.0f || pn <= 0.0f || pk <= 0.0f) return kNoScale;
    const double span = std::log(static_cast<double>(p1) / pn);
    if (span == 0.0) return kNoScale;
    // With p1 1000, pn 100 and pk 316.2, r is about 0.5 and the scale about 2200.
    const double r = std::log(static_cast<double>(p1) / pk) / span;
    return static_cast<float>(900.0 + 5200.0 * r * r);
}

float POW(float X, float Y) {
    return static_cast<float>(std::pow(static_cast<double>(X), static_cast<double>(Y)));
}

double FDEG2DDD(double& X) {
    const double d = std::trunc(X);
    const double m = std::trunc(60.0 * (X - d));
    const double s = 60.0 * (60.0 * (X - d) - m);
    X = s;
    // 30.5125 gives d 30, m 30 and s 45, packed as 30030045; for a negative X no part is positive,
    // so the sum keeps the sign.
    return (1000.0 * d + m) * 1000.0 + s;
}

double FDDD2DEG(double X) {
    const double a = std::fabs(X);
    const double d = std::trunc(a / 1000000.0);
    const double m = std::trunc((a - 1000000.0 * d) / 1000.0);
    const double s = a - 1000000.0 * d - 1000.0 * m;
    return std::copysign(d + m / 60.0 + s / 3600.0, X);
}

float VERT_COORDS(float P) {
    return std::trunc(static_cast<float>(nimbo::SKWBLK.bottom + 150 - 0.009375 * P));
}

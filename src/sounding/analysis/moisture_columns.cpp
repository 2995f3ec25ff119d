/*
 * Works out moisture quantities on a column whose levels run upward in falling pressure. PRECPW
 * stands alone and sums the water layer by layer through enhanced_vapour. PRESCCL first fixes the
 * parcel's mixing ratio, through layer_mixing_ratio when the parcel starts above the first level,
 * then has mixing_line_crossing pick the layer in which it closes in on the crossing. The
 * functions keep no state between calls.
 */
#include "sounding/analysis/moisture_columns.h"

#include <cmath>

#include "sounding/library/humidity.h"
#include "sounding/library/saturated.h"
#include "sounding/library/vapour.h"

using nimbo::kSndMissing;
using nimbo::ProfSpan;
using nimbo::snd_valid;

namespace nimbo {

double enhanced_vapour(double t, double p) {
    const double x = 0.02 * (t - 12.5 + 7500 / p);
    return 6.1078 * std::exp(17.26939 * t / (t + 237.3)) * (1 + 4.5E-6 * p + 0.0014 * x * x);
}

float layer_mixing_ratio(ProfSpan P, ProfSpan TD, int32_t N, float pp) {
    int32_t L = -1;
    for (int32_t k = 0; k < N; ++k) {
        if (P[k] <= pp) {
            L = k;
            break;
        }
    }
    // L is 0 when pp is at or below the first level, where the logarithm divided by at the end
    // would be zero or negative.
    if (L < 1 || !(pp > 0)) return kSndMissing;
    const auto w = [](float td, float p) { return ::W(td, p); };
    for (int32_t k = 0; k <= L; ++k)
        if (!snd_valid(TD[k])) return kSndMissing;
    double sum = 0;
    // Whole layers end at L - 1 and the cut one is added after them: with levels 1000, 900 and 800
    // and pp 850, this adds 1000 to 900 only.
    for (int32_t k = 0; k + 1 <= L - 1; ++k)
        sum += std::log(P[k] / P[k + 1]) * (w(TD[k], P[k]) + w(TD[k + 1], P[k + 1]));
    const float tdp = TD[L - 1] + (TD[L] - TD[L - 1]) * (std::log(pp) - std::log(P[L - 1])) /
                                      (std::log(P[L]) - std::log(P[L - 1]));
    sum += std::log(P[L - 1] / pp) * (w(TD[L - 1], P[L - 1]) + w(tdp, pp));
    return static_cast<float>(sum / (2 * std::log(P[0] / pp)));
}

int32_t mixing_line_crossing(ProfSpan P, ProfSpan T, int32_t N, float W) {
    for (int32_t i = N - 1; i >= 0; --i) {
        if (!(P[i] >= 300) || !snd_valid(T[i])) continue;
        if (TMR(W, P[i]) - T[i] <= 0) return i;
    }
    return -1;
}

} // namespace nimbo

float PRECPW(ProfSpan TD, ProfSpan P, int32_t N) {
    double pw = 0;
    bool have = false;
    double wprev = 0;
    float pprev = 0;
    for (int32_t i = 0; i < N; ++i) {
        if (!snd_valid(TD[i]) || !(P[i] > 0)) continue;
        const double td = TD[i] > 120 ? TD[i] - 273.16 : TD[i];
        const double e = nimbo::enhanced_vapour(td, P[i]);
        const double w = 0.62197 * e / (P[i] - e) * 1000;
        if (have) {
            const double wm = (wprev + w) * 0.0005;
            // The factor 1000 turns hPa into dyn/cm2, so g/cm2 results, equal to cm of water: 100
            // hPa at 10 g/kg gives about 1.01.
            pw += (pprev - P[i]) * 1000 * wm / (1 + wm) / 980.616;
        }
        have = true;
        wprev = w;
        pprev = P[i];
    }
    return static_cast<float>(pw);
}

float PRESCCL(float PLPL, ProfSpan P, ProfSpan T, std::span<float> TD, float& W, int32_t N) {
    W = kSndMissing;
    if (N < 1) return 0;
    for (int32_t k = 0; k < N; ++k)
        if (TD[k] > 200 && snd_valid(TD[k])) TD[k] -= 273.16f;
    if (PLPL >= P[0]) {
        if (!snd_valid(TD[0]) || !snd_valid(T[0])) return 0;
        const float e = ESAT(TD[0]);
        W = 622 * e / (P[0] - e);
        if (std::fabs(T[0] - TD[0]) < 0.05f) return PLPL;
    } else {
        W = nimbo::layer_mixing_ratio(P, TD, N, PLPL);
        if (nimbo::is_snd_missing(W)) return 0;
    }
    const int32_t i = nimbo::mixing_line_crossing(P, T, N, W);
    // A crossing at the top level has no level above to bracket it.
    if (i < 0 || i == N - 1 || !snd_valid(T[i + 1])) return 0;
    const float li = std::log(P[i]), lj = std::log(P[i + 1]);
    const auto tenv = [&](float p) {
        return T[i] + (T[i + 1] - T[i]) * (std::log(p) - li) / (lj - li);
    };
    const float u = (P[i] - P[i + 1]) / 2;
    // The first move spans half the layer and lands on one of its ends, later ones halve: between
    // 1000 and 900 p may go 950, 900, 925, and the tenth move is about 0.1 hPa.
    float p = P[i + 1] + u, step = u;
    for (int move = 0; move < 10; ++move, step /= 2) {
        const float d = TMR(W, p) - tenv(p);
        p = d < 0 ? p - step : p + step;
    }
    return p;
}

float CT(float W, float p, ProfSpan P) {
    if (!(W > 0) || !(p > 0) || P.empty()) return kSndMissing;
    const double t = TMR(W, p);
    const double theta = (t + 273.16) * std::pow(1000.0 / p, 0.286);
    return static_cast<float>(theta * std::pow(P[0] * 0.001, 0.286) - 273.16);
}

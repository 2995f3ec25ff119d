#include "sounding/analysis/parcel_start.h"

#include <algorithm>
#include <cmath>

#include "sounding/analysis/column_interp.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/wetbulb.h"
#include "sounding/records.h"

using nimbo::kSndMissing;
using nimbo::ProfSpan;
using nimbo::snd_valid;

namespace {

// Level k (0-based) as the parcel start, with its wet-bulb potential
// temperature.
void level_start(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, int32_t k, float& pres,
                 float& temp, float& dwpt, float& fourth) {
    if (k < 0 || k >= N) return;
    pres = P[k];
    temp = T[k];
    dwpt = TD[k];
    if (snd_valid(temp) && snd_valid(dwpt)) fourth = OW(temp, dwpt, pres);
}

float relative_humidity(float t, float td) {
    return HUM(t, td);
}

} // namespace

void LIFTST(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, int32_t level, float& pres, float& temp,
            float& dwpt, float& fourth) {
    pres = temp = dwpt = fourth = kSndMissing;
    switch (nimbo::PCLBLK.parcel) {
    case 0:
        PMAX(P, T, TD, static_cast<int16_t>(std::min<int32_t>(N, INT16_MAX)), pres, temp, dwpt,
             fourth);
        break;
    case 1:
        level_start(P, T, TD, N, 0, pres, temp, dwpt, fourth);
        break;
    case 2:
        MEAN(P, T, TD, N, pres, temp, dwpt, fourth);
        break;
    case 3:
        level_start(P, T, TD, N, level - 1, pres, temp, dwpt, fourth);
        break;
    default:
        break;
    }
    nimbo::SNDBLK.user_parcel = {pres, temp, dwpt};
}

void PMAX(ProfSpan P, ProfSpan T, ProfSpan TD, int16_t N, float& pres, float& temp, float& dwpt,
          float& thetaw) {
    if (N < 2) return;
    float best = -100;
    int32_t first_above = N + 1; // 1-based
    for (int32_t k = 0; k < N; ++k) {
        if (P[k] < P[0] - 300) {
            first_above = k + 1;
            break;
        }
    }
    const int32_t m = std::min<int32_t>(std::max(first_above - 1, 2), N - 1);
    for (int32_t j = 0; j < m; ++j) {
        const float p0 = P[j], p1 = P[j + 1];
        if (!snd_valid(p0) || !snd_valid(p1) || !snd_valid(T[j]) || !snd_valid(T[j + 1]) ||
            !snd_valid(TD[j]) || !snd_valid(TD[j + 1]) || !(p0 > p1))
            continue;
        const float st = (T[j] - T[j + 1]) / (p0 - p1);
        const float sd = (TD[j] - TD[j + 1]) / (p0 - p1);
        for (int s = 0; s < 300; ++s) {
            const float p = p0 - static_cast<float>(s);
            if (p < p1) break;
            const float t = T[j + 1] + st * (p - p1);
            const float td = TD[j + 1] + sd * (p - p1);
            const float tw = OW(t, td, p);
            if (tw > best) {
                best = tw;
                pres = p;
                temp = t;
                dwpt = td;
                thetaw = tw;
            }
        }
    }
}

void MEAN(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float& pres, float& temp, float& dwpt,
          float& theta) {
    pres = temp = dwpt = theta = kSndMissing;
    if (N < 2) return;
    const float ptop = P[0] - 100;
    int32_t K = 0;
    while (K < N && P[K] >= ptop)
        ++K;
    if (K >= N) return; // the profile ends inside the layer
    const auto in_logp = [&](ProfSpan Y, int32_t j, float p) {
        return INTERP(Y[j], Y[j + 1], std::log(P[j]), std::log(p), std::log(P[j + 1]));
    };
    if (!snd_valid(T[K - 1]) || !snd_valid(T[K]) || !snd_valid(TD[K - 1]) || !snd_valid(TD[K]))
        return;
    const float ttop = in_logp(T, K - 1, ptop);
    const float tdtop = in_logp(TD, K - 1, ptop);
    double sum_th = O(ttop, ptop), sum_rh = relative_humidity(ttop, tdtop);
    int32_t count = 1;
    for (int32_t k = 0; k < K; ++k) {
        if (!snd_valid(T[k]) || !snd_valid(TD[k])) continue;
        sum_th += O(T[k], P[k]);
        sum_rh += relative_humidity(T[k], TD[k]);
        ++count;
    }
    const float thm = static_cast<float>(sum_th / count);
    const float rhm = static_cast<float>(sum_rh / count);
    for (int32_t j = 0; j < K; ++j) {
        if (!snd_valid(T[j]) || !snd_valid(T[j + 1])) continue;
        if (!(O(T[j], P[j]) <= thm && thm < O(T[j + 1], P[j + 1]))) continue;
        for (int s = 0; s < 100; ++s) {
            const float p = P[j] - static_cast<float>(s);
            float t = in_logp(T, j, p);
            const float th = O(t, p);
            if (th < thm) continue;
            pres = p;
            temp = t;
            dwpt = DWPT(t, rhm) - 273.16f;
            theta = th;
            return;
        }
    }
}

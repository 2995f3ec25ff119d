#include "sounding/analysis/parcel_start.h"

#include <algorithm>
#include <cmath>

#include "sounding/library/wetbulb.h"
#include "sounding/params/thermo.h"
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

// Y at p in ln p between the nearest levels on each side that have it;
// -9999 outside them.
float at_logp(ProfSpan P, ProfSpan Y, int32_t N, float p) {
    int32_t below = -1;
    for (int32_t k = 0; k < N; ++k) {
        if (!snd_valid(Y[k]) || !snd_valid(P[k])) continue;
        if (P[k] == p) return Y[k];
        if (P[k] > p) {
            below = k;
        } else {
            if (below < 0) return kSndMissing;
            return static_cast<float>(Y[below] + (Y[k] - Y[below]) * std::log(P[below] / p) /
                                                     std::log(P[below] / P[k]));
        }
    }
    return kSndMissing;
}

// The wet-bulb potential temperature (C) of the sounding library's lift:
// dry to the condensation level, then along its saturated adiabat (the
// Wobus value there) to 1000 hPa; -1.0E30 where no condensation level is
// formed.
float wobus_wet_bulb_theta(float p, float t, float td) {
    float pl = 0, tl = 0;
    FDRYLIFT(p, t, td, pl, tl);
    if (!snd_valid(pl) || !(pl > 0.0f)) return -1.0E30f;
    const float theta = FTHETA(pl, tl, 1000.0f);
    return theta - FWOBF(theta) + FWOBF(tl);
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
    if (N < 2 || !snd_valid(P[0])) return;
    float best = -1.0E30f;
    bool found = false;
    float bp = 0, bt = 0, btd = 0;
    int32_t j = 0; // the layer (j, j + 1) holding the step
    int32_t logged = -1;
    float layer_log = 0; // log(P[j] / P[j + 1]) of the layer `logged`
    for (int k = 0; k <= 300; ++k) {
        const float p = P[0] - static_cast<float>(k);
        while (j + 2 < N && snd_valid(P[j + 1]) && P[j + 1] > p)
            ++j;
        const float p0 = P[j], p1 = P[j + 1];
        if (!snd_valid(p1) || !(p0 >= p && p >= p1)) break; // above the profile
        if (!snd_valid(T[j]) || !snd_valid(T[j + 1]) || !snd_valid(TD[j]) ||
            !snd_valid(TD[j + 1]) || !(p0 > p1))
            continue;
        if (logged != j) {
            layer_log = std::log(p0 / p1);
            logged = j;
        }
        const auto f = static_cast<float>(std::log(p0 / p) / layer_log);
        const float t = T[j] + f * (T[j + 1] - T[j]);
        const float td = TD[j] + f * (TD[j + 1] - TD[j]);
        const float tw = wobus_wet_bulb_theta(p, t, td);
        if (tw > best) {
            best = tw, found = true;
            bp = p, bt = t, btd = td;
        }
    }
    if (!found) return;
    pres = bp, temp = bt, dwpt = btd;
    thetaw = OW(bt, btd, bp);
}

void MEAN(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float& pres, float& temp, float& dwpt,
          float& theta) {
    pres = temp = dwpt = theta = kSndMissing;
    if (N < 2 || !snd_valid(P[0]) || !snd_valid(T[0])) return;
    const float pb = P[0], pt = pb - 100;
    // The pair means of a quantity over the layer's ends (interpolated in
    // ln p) and the levels strictly inside it that have it.
    const auto pair_mean = [&](ProfSpan Y, auto value) {
        const float yb = at_logp(P, Y, N, pb), yt = at_logp(P, Y, N, pt);
        if (!snd_valid(yb) || !snd_valid(yt)) return static_cast<double>(kSndMissing);
        double sum = 0, last = value(pb, yb);
        int pairs = 0;
        for (int32_t k = 0; k < N; ++k) {
            if (!(P[k] < pb && P[k] > pt) || !snd_valid(Y[k])) continue;
            const double v = value(P[k], Y[k]);
            sum += (last + v) / 2;
            last = v;
            ++pairs;
        }
        return (sum + (last + value(pt, yt)) / 2) / (pairs + 1);
    };
    const double thm = pair_mean(T, [](float p, float t) { return FTHETA(p, t, 1000.0f); });
    const double tdm = pair_mean(TD, [](float, float td) { return td; });
    const double pm = pair_mean(TD, [](float p, float) { return p; });
    if (nimbo::is_snd_missing(static_cast<float>(thm)) ||
        nimbo::is_snd_missing(static_cast<float>(tdm)))
        return;
    pres = pb;
    theta = static_cast<float>(thm);
    temp = static_cast<float>((thm + 273.15) * std::pow(pb / 1000.0, 0.28571428) - 273.15);
    dwpt = TEMP_AT_MIXRAT(MIXRATIO(static_cast<float>(pm), static_cast<float>(tdm)), pb);
}

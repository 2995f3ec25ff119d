#include "sounding/analysis/parcel_start.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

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

namespace {

// The levels of a profile that hold a quantity, bottom up, walked through
// falling pressure: the quantity at each pressure in ln p between the two
// such levels around it, so that a level without it is passed over (its
// neighbours' values stand in for it), as the lift passes it over.
class HeldLevels {
  public:
    // `p` and `y` hold the levels' pressures and values: work space the
    // walk fills.
    HeldLevels(ProfSpan P, ProfSpan Y, int32_t n, std::vector<float>& p, std::vector<float>& y)
        : p_(p), y_(y) {
        p_.clear();
        y_.clear();
        for (int32_t k = 0; k < n; ++k)
            if (snd_valid(P[k]) && snd_valid(Y[k])) {
                p_.push_back(P[k]);
                y_.push_back(Y[k]);
            }
    }
    // The quantity at p, the pressures asked for falling call by call;
    // -9999 outside the levels that hold it.
    float at(float p) {
        const std::size_t n = p_.size();
        if (n < 2) return kSndMissing;
        while (j_ + 2 < n && p_[j_ + 1] > p)
            ++j_;
        const float p0 = p_[j_], p1 = p_[j_ + 1];
        if (!(p0 >= p && p >= p1) || !(p0 > p1)) return kSndMissing;
        if (logged_ != j_) {
            layer_log_ = std::log(p0 / p1);
            logged_ = j_;
        }
        const auto f = static_cast<float>(std::log(p0 / p) / layer_log_);
        return y_[j_] + f * (y_[j_ + 1] - y_[j_]);
    }

  private:
    std::vector<float>&p_, &y_;
    std::size_t j_ = 0, logged_ = static_cast<std::size_t>(-1);
    float layer_log_ = 0;
};

} // namespace

void PMAX(ProfSpan P, ProfSpan T, ProfSpan TD, int16_t N, float& pres, float& temp, float& dwpt,
          float& thetaw) {
    if (N < 2 || !snd_valid(P[0])) return;
    float best = -1.0E30f;
    bool found = false;
    float bp = 0, bt = 0, btd = 0;
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> held[4];
    HeldLevels temps(P, T, N, held[0], held[1]), dews(P, TD, N, held[2], held[3]);
    // The top of the profile: the highest level with a pressure.
    float top = P[0];
    for (int32_t k = 1; k < N; ++k)
        if (snd_valid(P[k]) && P[k] < top) top = P[k];
    for (int k = 0; k <= 300; ++k) {
        const float p = P[0] - static_cast<float>(k);
        if (p < top) break; // above the profile
        const float t = temps.at(p), td = dews.at(p);
        if (!snd_valid(t) || !snd_valid(td)) continue;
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

/*
 * Measures how strongly a warm layer caps the air below it and how deep the well-mixed layer above
 * the lid's base reaches. CALCLIDEML presets the results, checks the column, and then runs three
 * steps in a fixed order: SNDRHB finds the break and the lid's base, SNDLSI computes the strength
 * index from them, and SNDEML climbs from the base. SNDLSI edits the caller's T and Td in place,
 * so SNDEML sees the warmed surface layer.
 */
#include "sounding/analysis/lid_eml.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/trace.h"
#include "sounding/analysis/lid_levels.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/units.h"

using nimbo::kLidNone;
using nimbo::LidLevels;

void SNDEML(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
            float base, float ref, float rh_limit, int32_t N, int32_t& flag, float& HEML,
            float& THKEML, float& AVGTHTEEML) {
    nimbo::trace("SNDEML start ");
    const LidLevels L{P, T, Td, N};
    int a = 0;
    // The match is exact, so base must be a pressure copied from the profile, not an interpolated
    // one; of duplicate pressures the highest level wins.
    for (int i = 1; i <= N; ++i)
        if (L.P(i) == base) a = i;
    flag = 2;
    HEML = THKEML = AVGTHTEEML = kLidNone;
    if (a == 0) {
        nimbo::trace("SNDEML end ");
        return;
    }
    // Stability of the layer (k, k+1); layers of no depth admit nothing.
    auto stability = [&](int k) {
        const float th1 = L.theta(k), th2 = L.theta(k + 1);
        const float dth = th1 - th2;
        // A potential temperature change of up to 1.5 K counts as fully mixed, whatever the
        // layer's depth.
        if (std::fabs(dth) <= 1.5f) return 0.0f;
        const float dp = L.P(k) - L.P(k + 1);
        if (!(dp > 0.0f)) return 1.0E9f;
        // The mean temperature in kelvin: in Celsius the factor would change
        // sign below 0 C and the layer would never count as stable.
        const float tbar = TMCK((L.T(k) + L.T(k + 1)) / 2.0f), thbar = (th1 + th2) / 2.0f;
        // Positive when potential temperature rises upward, in K per 100 hPa: a 3 K rise over 50
        // hPa with a ratio of 0.9 gives 5.4, above the 4.5 limit.
        return -(tbar / thbar) * 100.0f * dth / dp;
    };
    int top = a;
    double sum = L.theta(a);
    int count = 1;
    float s = a < N ? stability(a) : 1.0E9f;
    if (s > 4.5f) {
        // A shallow, moderately stable first layer is stepped over if the one above it is mixed.
        // The test on N comes first because stability(a + 1) reads level a + 2.
        if (s < 7.0f && a <= N - 2 && L.P(a) - L.P(a + 1) <= 50.0f && stability(a + 1) <= 4.5f) {
            top = a + 1;
            sum += L.theta(a + 1);
            count = 2;
            s = stability(top);
        } else {
            HEML = THKEML = 0.0f;
            AVGTHTEEML = L.theta(a) - 273.15f;
            nimbo::trace("SNDEML end ");
            return;
        }
    }
    // Climbs while layers stay mixed, bridging one layer between 4.5 and 7 if the next is mixed
    // again. The bounds keep stability within the column, so level N is never taken as the top.
    while (top <= N - 2 && s <= 4.5f) {
        ++top;
        sum += L.theta(top);
        ++count;
        s = stability(top);
        if (s > 4.5f && s < 7.0f && top <= N - 2) {
            const float above = stability(top + 1);
            if (above <= 4.5f) {
                ++top;
                sum += L.theta(top);
                ++count;
            }
            s = above;
        }
    }
    HEML = L.P(top);
    THKEML = ref - HEML;
    AVGTHTEEML = TMKC(static_cast<float>(sum / count));
    flag = L.rh(top) > rh_limit ? 0 : 1;
    nimbo::trace("SNDEML end ");
}

void SNDLSI(int32_t N, std::span<const float> P, std::span<float> T, std::span<float> Td,
            int32_t EMLFLG, float PRHB, float PBINV, float& INVLSI, float& LSILT, float& LSIBT) {
    nimbo::trace("SNDLSI start ");
    // L views the same memory as T and Td, so every edit made below is seen by later reads through
    // L.
    const LidLevels L{P, T, Td, N};
    if (N < 2 || !(L.P(1) >= 500.0f && L.P(N) <= 300.0f)) {
        nimbo::trace("SNDLSI end ");
        return;
    }
    auto t_at = [&](int i) -> float& { return T[static_cast<std::size_t>(i - 1)]; };
    auto td_at = [&](int i) -> float& { return Td[static_cast<std::size_t>(i - 1)]; };

    // The surface warming layer brought to the dry adiabat of its warmest level.
    if (L.T(1) <= L.T(2)) {
        int m = 2;
        if (L.P(2) >= L.P(1) - 30.0f) {
            while (m + 1 <= N && !(L.T(m + 1) < L.T(m))) {
                ++m;
                if (L.P(m) < L.P(1) - 30.0f) break;
            }
        }
        // Runs downward because each level is computed from the already adjusted one above. With
        // 20 C at 970 hPa, a level at 1000 hPa becomes 22.6 C; had it been 18 C, its dew point
        // rises by half of 4.6. The dew point must be changed first, while L.T(k) is still the old
        // temperature.
        for (int k = m - 1; k >= 1; --k) {
            const float tn = static_cast<float>(
                (L.T(k + 1) + 273.15) *
                    std::pow(L.P(k) / static_cast<double>(L.P(k + 1)), 0.2857143) -
                273.15);
            td_at(k) += (tn - L.T(k)) / static_cast<float>(k + 1);
            t_at(k) = tn;
        }
    }

    // The boundary layer's wet-bulb potential temperature: the largest mean
    // of six successive values every 10 hPa from the ground.
    const float p1 = L.P(1);
    const bool break_usable = nimbo::snd_valid(PRHB) && PRHB <= p1;
    const float bound = break_usable ? std::max(PRHB, p1 - 100.0f) : p1 - 100.0f;
    const float td1 = L.Td(1);
    auto thetaw = [&](float p) {
        float tw, pl;
        SNDTWB(p, L.temp_at(p), td1, 0.0f, tw, pl);
        return tw;
    };
    std::vector<float> values;
    for (int q = 0; q < 6; ++q)
        values.push_back(thetaw(p1 - 10.0f * q));
    auto mean_last6 = [&] {
        double s = 0.0;
        for (std::size_t q = values.size() - 6; q < values.size(); ++q)
            s += values[q];
        return static_cast<float>(s / 6.0);
    };
    float bl = mean_last6();
    // With the ground at 1000 hPa and the break at 930, this adds 940 and 930, so the largest of
    // three means is kept. Ten values at most end the search at 910.
    for (float p = p1 - 60.0f; p >= bound && values.size() < 10; p -= 10.0f) {
        values.push_back(thetaw(p));
        bl = std::max(bl, mean_last6());
    }

    // The lid: the largest saturated wet-bulb potential temperature from the
    // break (not above 500 hPa) to 500 hPa.
    const float lid = break_usable && PRHB >= 500.0f ? PRHB : 500.0f;
    float x = LidLevels::sat_thetaw(lid, L.temp_at(lid));
    int first = 1;
    while (first <= N && L.P(first) > lid)
        ++first;
    for (int q = first; q <= N && L.P(q) > 500.0f; ++q)
        x = std::max(x, L.thetasw(q));
    const float th500 = LidLevels::sat_thetaw(500.0f, L.temp_at(500.0f));
    x = std::max(x, th500);

    // With bl 22, x 25 and th500 18, the buoyancy term is -4, the lid term 3 and the index -1.
    LSIBT = th500 - bl;
    LSILT = PBINV <= 400.0f ? 0.0f : std::max(x - bl, 0.0f);
    INVLSI = LSILT + LSIBT;
    if (nimbo::TRCFLG)
        nimbo::trace("SNDLSI end  " + std::to_string(EMLFLG) + " " + std::to_string(LSILT) + " " +
                     std::to_string(LSIBT) + " " + std::to_string(INVLSI));
}

void CALCLIDEML(std::span<const float> P, std::span<float> T, std::span<float> Td,
                std::span<const float> Z, int32_t N, LidResults& r) {
    nimbo::trace("CALCLIDEML start");
    for (float* v :
         {&r.PRHB,     &r.HRHB,   &r.PBINV,  &r.HBINV,      &r.PTINV,    &r.HTINV,  &r.TBINV,
          &r.TTINV,    &r.RHBINV, &r.RHTINV, &r.THTATINV,   &r.THTABINV, &r.THKINV, &r.TDIFINV,
          &r.RHDIFINV, &r.HEML,   &r.THKEML, &r.AVGTHTEEML, &r.INVLSI,   &r.LSILT,  &r.LSIBT})
        *v = kLidNone;
    r.EMLFLG = 4;
    const auto size = std::min({P.size(), T.size(), Td.size(), Z.size()});
    bool ok = N >= 2 && static_cast<std::size_t>(N) <= size;
    for (int i = 0; ok && i < N; ++i) {
        const auto u = static_cast<std::size_t>(i);
        ok = nimbo::snd_valid(P[u]) && nimbo::snd_valid(T[u]) && nimbo::snd_valid(Td[u]) &&
             P[u] > 0.0f;
    }
    if (ok) {
        SNDRHB(N, P, T, Td, Z, r);
        SNDLSI(N, P, T, Td, r.EMLFLG, r.PRHB, r.PBINV, r.INVLSI, r.LSILT, r.LSIBT);
        int32_t flag;
        // PBINV serves both as the level to start from and as the reference for the depth. The
        // flag stays local, so EMLFLG keeps what SNDRHB left.
        SNDEML(P, T, Td, r.PBINV, r.PBINV, r.RHBINV, N, flag, r.HEML, r.THKEML, r.AVGTHTEEML);
        if (flag == 2) r.HEML = r.THKEML = r.AVGTHTEEML = kLidNone;
    }
    nimbo::trace("CALCLIDEML end");
}

#include "sounding/analysis/lid_eml.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/trace.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/condensation.h"
#include "sounding/library/equivalent.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/units.h"

namespace {

constexpr float kNone = 9.9E31f;

// A profile read with the levels numbered from 1, bottom first.
struct Levels {
    std::span<const float> p, t, td;
    int n;
    float P(int i) const { return p[static_cast<std::size_t>(i - 1)]; }
    float T(int i) const { return t[static_cast<std::size_t>(i - 1)]; }
    float Td(int i) const { return td[static_cast<std::size_t>(i - 1)]; }
    float rh(int i) const {
        float a = T(i), b = Td(i);
        return HUM(a, b);
    }
    float theta(int i) const { return THETAK(T(i), P(i)); }
    // Saturated wet-bulb potential temperature of level i.
    float thetasw(int i) const { return sat_thetaw(P(i), T(i)); }
    static float sat_thetaw(float p, float t) {
        float tw, pl;
        SNDTWB(p, t, t, 0.0f, tw, pl);
        return tw;
    }
    // The temperature at p: a level's own, else linear in ln p between the
    // levels around it; the nearest end outside the profile.
    float temp_at(float pr) const {
        for (int i = 1; i <= n; ++i) {
            if (P(i) == pr) return T(i);
            if (P(i) < pr) {
                if (i == 1) return T(1);
                const double f = std::log(P(i - 1) / static_cast<double>(pr)) /
                                 std::log(P(i - 1) / static_cast<double>(P(i)));
                return static_cast<float>(T(i - 1) + f * (T(i) - T(i - 1)));
            }
        }
        return T(n);
    }
    // From b upward, the last level of non-decreasing saturated wet-bulb
    // potential temperature while the level below the candidate lies at or
    // below `limit` hPa; b itself when the limit stops the climb first.
    int stable_top(int b, float limit) const {
        for (int m = b + 1; m <= n && P(m - 1) >= limit; ++m)
            if (thetasw(m) < thetasw(m - 1)) return m - 1;
        return b;
    }
};

} // namespace

void SNDTWB(float P, float T, float Td, float, float& thetaw, float& plcl) {
    const double e =
        6.112 * std::exp(17.67 * Td / (Td + 243.5)) * (1.001 + (P - 100.0) / 900.0 * 0.0034);
    const double w = std::max(0.62197 * e / (P - e) * 1000.0, 0.00001);
    float tl, pl;
    LCLTP(T, Td, P, tl, pl);
    plcl = pl;
    const double tlk = tl + 273.15;
    const double thetae = (T + 273.15) * std::pow(1000.0 / P, 0.2857143 * (1.0 - 0.00028 * w)) *
                          std::exp((3.376 / tlk - 0.00254) * w * (1.0 + 0.00081 * w));
    thetaw = SA_TMST(static_cast<float>(thetae), 1000.0f, 0.0f) - 273.15f;
}

void SNDEML(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
            float base, float ref, float rh_limit, int32_t N, int32_t& flag, float& HEML,
            float& THKEML, float& AVGTHTEEML) {
    nimbo::trace("SNDEML start ");
    const Levels L{P, T, Td, N};
    int a = 0;
    for (int i = 1; i <= N; ++i)
        if (L.P(i) == base) a = i;
    flag = 2;
    HEML = THKEML = AVGTHTEEML = kNone;
    if (a == 0) {
        nimbo::trace("SNDEML end ");
        return;
    }
    // Stability of the layer (k, k+1); layers of no depth admit nothing.
    auto stability = [&](int k) {
        const float th1 = L.theta(k), th2 = L.theta(k + 1);
        const float dth = th1 - th2;
        if (std::fabs(dth) <= 1.5f) return 0.0f;
        const float dp = L.P(k) - L.P(k + 1);
        if (!(dp > 0.0f)) return 1.0E9f;
        // The mean temperature in kelvin: in Celsius the factor would change
        // sign below 0 C and the layer would never count as stable.
        const float tbar = TMCK((L.T(k) + L.T(k + 1)) / 2.0f), thbar = (th1 + th2) / 2.0f;
        return -(tbar / thbar) * 100.0f * dth / dp;
    };
    int top = a;
    double sum = L.theta(a);
    int count = 1;
    float s = a < N ? stability(a) : 1.0E9f;
    if (s > 4.5f) {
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

void SNDRHB(int32_t N, std::span<const float> P, std::span<const float> T,
            std::span<const float> Td, std::span<const float> Z, LidResults& r) {
    nimbo::trace("SNDRHB start ");
    for (float* v : {&r.PBINV, &r.HBINV, &r.PTINV, &r.HTINV, &r.TBINV, &r.TTINV, &r.RHBINV,
                     &r.RHTINV, &r.THTATINV, &r.THTABINV, &r.THKINV, &r.TDIFINV, &r.RHDIFINV})
        *v = kNone;
    const Levels L{P, T, Td, N};
    if (N < 2 || !(L.P(1) > 500.0f && L.P(N) <= 300.0f)) {
        nimbo::trace("SNDRHB end ");
        return;
    }
    int i0 = 0;
    for (int i = 2; i <= N && i0 == 0; ++i)
        if (L.P(i) <= L.P(1) - 30.0f) i0 = i;
    if (i0 == 0) {
        nimbo::trace("SNDRHB end ");
        return;
    }

    // Search A: the moisture break with a warm layer above it.
    int b = 0, t = 0, warm = 0, remembered_code = 4;
    float pb = kNone;
    bool remembered = false, found = false;
    float rha = L.rh(i0);
    int i = i0 + 1;
    while (!found && i <= N && L.P(i - 1) > 400.0f) {
        float rhb = L.rh(i);
        const float dp = L.P(i - 1) - L.P(i);
        const float rate = dp > 0.0f ? (rha - rhb) / dp : 0.0f;
        if (!(rha >= 30.0f && rha > rhb && dp <= 100.0f && dp > 0.0f && rate >= 0.87f)) {
            ++i;
            rha = rhb;
            continue;
        }
        int upper = i;
        if (i + 1 <= N) {
            const float rhn = L.rh(i + 1);
            const float dp2 = L.P(i) - L.P(i + 1);
            if (rhn < rhb && dp2 > 0.0f && dp2 <= 100.0f && (rhb - rhn) / dp2 > rate) {
                upper = i + 1;
                rhb = rhn;
            }
        }
        const int lower = upper - 1;
        r.PRHB = L.P(upper);
        r.HRHB = HCOUNT(P, Z, N, r.PRHB);
        if (L.P(upper) <= 400.0f) {
            found = true;
            pb = 400.0f;
            break;
        }
        const float plim = L.P(lower) - 100.0f;
        int k = 0;
        for (int m = upper; m <= N && (m == upper || L.P(m) >= plim); ++m)
            if (L.T(m) >= L.T(lower)) {
                k = m;
                break;
            }
        if (k == 0) {
            rha = L.rh(i);
            ++i;
            continue;
        }
        warm = 1;
        int j = k + 1;
        while (j <= N && L.P(j - 1) >= 400.0f && L.T(j - 1) <= L.T(j))
            ++j;
        t = std::min(j, N);
        if (L.P(j - 1) <= 400.0f) {
            pb = 400.0f;
        } else {
            b = j - 1;
            const float plim2 = plim - 10.0f;
            if (L.P(b) >= plim2)
                b = L.stable_top(b, plim2);
            else if (b > 1 && L.P(b - 1) >= plim2)
                b = b - 1;
            pb = L.P(b);
        }
        if (pb <= 400.0f) {
            r.EMLFLG = 4;
            found = true;
            break;
        }
        float heml, thkeml, avg;
        SNDEML(P, T, Td, pb, pb, L.rh(b), N, r.EMLFLG, heml, thkeml, avg);
        if (r.EMLFLG == 0 || r.EMLFLG == 1) {
            for (int m = b; m <= N && L.P(m) >= pb - thkeml / 2.0f; ++m)
                if (L.rh(m) > rhb + 10.0f) {
                    r.EMLFLG = 3;
                    break;
                }
        }
        if (r.EMLFLG == 0 || r.EMLFLG == 1) {
            found = true;
            break;
        }
        if (r.EMLFLG == 2 && (!remembered || remembered_code == 3)) {
            remembered = true;
            remembered_code = 2;
        } else if (r.EMLFLG == 3 && !remembered) {
            remembered = true;
            remembered_code = 3;
        }
        rha = L.rh(b);
        i = std::max(b + 1, i + 1);
    }
    if (!found) pb = 400.0f;

    // Search B: the lowest warm layer.
    int result = warm;
    const int a = i0;
    if (L.P(a - 1) > 400.0f && L.P(a) > 400.0f) {
        int m = 0;
        for (int q = a; q <= N && L.P(q) >= 400.0f; ++q)
            if (L.T(q) >= L.T(q - 1)) {
                m = q;
                break;
            }
        if (m == 0) {
            result = 0;
        } else {
            int k = m;
            while (k <= N && L.P(k - 1) >= 400.0f && L.T(k - 1) <= L.T(k))
                ++k;
            t = std::min(k, N);
            if (L.P(k - 1) > 400.0f) {
                b = L.stable_top(k - 1, 400.0f);
                pb = L.P(b);
            } else {
                pb = 400.0f;
            }
            result = 1;
        }
    }

    if (result == 1 && t > 0) {
        r.PBINV = pb;
        r.PTINV = L.P(t);
        r.HTINV = HCOUNT(P, Z, N, r.PTINV);
        r.HBINV = HCOUNT(P, Z, N, r.PBINV);
        r.TTINV = L.T(t);
        r.RHTINV = L.rh(t);
        r.THTABINV = L.theta(t);
        r.THKINV = r.HTINV - r.HBINV;
        if (b > 0) {
            r.TBINV = L.T(b);
            r.RHBINV = L.rh(b);
            r.THTATINV = L.theta(b);
            r.TDIFINV = r.TBINV - r.TTINV;
            r.RHDIFINV = r.RHBINV - r.RHTINV;
        }
    } else if (pb == 400.0f) {
        r.EMLFLG = remembered ? remembered_code : 4;
    }
    nimbo::trace("SNDRHB end ");
}

void SNDLSI(int32_t N, std::span<const float> P, std::span<float> T, std::span<float> Td,
            int32_t EMLFLG, float PRHB, float PBINV, float& INVLSI, float& LSILT, float& LSIBT) {
    nimbo::trace("SNDLSI start ");
    const Levels L{P, T, Td, N};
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
    for (float p = p1 - 60.0f; p >= bound && values.size() < 10; p -= 10.0f) {
        values.push_back(thetaw(p));
        bl = std::max(bl, mean_last6());
    }

    // The lid: the largest saturated wet-bulb potential temperature from the
    // break (not above 500 hPa) to 500 hPa.
    const float lid = break_usable && PRHB >= 500.0f ? PRHB : 500.0f;
    float x = Levels::sat_thetaw(lid, L.temp_at(lid));
    int first = 1;
    while (first <= N && L.P(first) > lid)
        ++first;
    for (int q = first; q <= N && L.P(q) > 500.0f; ++q)
        x = std::max(x, L.thetasw(q));
    const float th500 = Levels::sat_thetaw(500.0f, L.temp_at(500.0f));
    x = std::max(x, th500);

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
        *v = kNone;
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
        SNDEML(P, T, Td, r.PBINV, r.PBINV, r.RHBINV, N, flag, r.HEML, r.THKEML, r.AVGTHTEEML);
        if (flag == 2) r.HEML = r.THKEML = r.AVGTHTEEML = kNone;
    }
    nimbo::trace("CALCLIDEML end");
}

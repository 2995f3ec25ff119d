#include "sounding/analysis/moisture_break.h"

#include <algorithm>

#include "kit/trace.h"
#include "sounding/analysis/column_interp.h"

namespace nimbo {

namespace {

// The top of the break whose lowest layer ends at level i: level i + 1
// when the next layer dries faster still (`rhb` then its humidity).
int break_top(const LidLevels& L, int i, float rate, float& rhb) {
    int upper = i;
    if (i + 1 <= L.n) {
        const float rhn = L.rh(i + 1);
        const float dp2 = L.P(i) - L.P(i + 1);
        if (rhn < rhb && dp2 > 0.0f && dp2 <= 100.0f && (rhb - rhn) / dp2 > rate) {
            upper = i + 1;
            rhb = rhn;
        }
    }
    return upper;
}

// The first level from `upper` (within 100 hPa of the break's bottom) at
// least as warm as the bottom; 0 when there is none.
int warm_level_above(const LidLevels& L, int upper, int lower, float plim) {
    for (int m = upper; m <= L.n && (m == upper || L.P(m) >= plim); ++m)
        if (L.T(m) >= L.T(lower)) return m;
    return 0;
}

// The warm layer from level k up, while the temperature does not fall,
// below 400 hPa: its top t, and the lid's base b and pb (400 when the
// layer reaches 400 hPa).
void lid_over_warm_layer(const LidLevels& L, int k, float plim, LidSearch& s) {
    int j = k + 1;
    while (j <= L.n && L.P(j - 1) >= 400.0f && L.T(j - 1) <= L.T(j))
        ++j;
    s.t = std::min(j, L.n);
    if (L.P(j - 1) <= 400.0f) {
        s.pb = 400.0f;
    } else {
        s.b = j - 1;
        const float plim2 = plim - 10.0f;
        if (L.P(s.b) >= plim2)
            s.b = L.stable_top(s.b, plim2);
        else if (s.b > 1 && L.P(s.b - 1) >= plim2)
            s.b = s.b - 1;
        s.pb = L.P(s.b);
    }
}

// The mixed layer above the lid's base into EMLFLG; 3 when a level of its
// lower half is moister than the break's top (humidity rhb) by 10 %.
void judge_mixed_layer(const LidLevels& L, std::span<const float> P, std::span<const float> T,
                       std::span<const float> Td, float rhb, const LidSearch& s, LidResults& r) {
    float heml, thkeml, avg;
    SNDEML(P, T, Td, s.pb, s.pb, L.rh(s.b), L.n, r.EMLFLG, heml, thkeml, avg);
    if (r.EMLFLG == 0 || r.EMLFLG == 1) {
        for (int m = s.b; m <= L.n && L.P(m) >= s.pb - thkeml / 2.0f; ++m)
            if (L.rh(m) > rhb + 10.0f) {
                r.EMLFLG = 3;
                break;
            }
    }
}

// A break passed over: its flag kept, no mixed layer (2) before a moist one
// (3), the first of each.
void remember_flag(int32_t flag, LidSearch& s) {
    if (flag == 2 && (!s.remembered || s.remembered_code == 3)) {
        s.remembered = true;
        s.remembered_code = 2;
    } else if (flag == 3 && !s.remembered) {
        s.remembered = true;
        s.remembered_code = 3;
    }
}

} // namespace

int break_search_start(const LidLevels& L) {
    int i0 = 0;
    for (int i = 2; i <= L.n && i0 == 0; ++i)
        if (L.P(i) <= L.P(1) - 30.0f) i0 = i;
    return i0;
}

void find_moisture_break(const LidLevels& L, std::span<const float> P, std::span<const float> T,
                         std::span<const float> Td, std::span<const float> Z, int i0, LidResults& r,
                         LidSearch& s) {
    const int N = L.n;
    bool found = false;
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
        const int upper = break_top(L, i, rate, rhb);
        const int lower = upper - 1;
        r.PRHB = L.P(upper);
        r.HRHB = HCOUNT(P, Z, N, r.PRHB);
        if (L.P(upper) <= 400.0f) {
            found = true;
            s.pb = 400.0f;
            break;
        }
        const float plim = L.P(lower) - 100.0f;
        const int k = warm_level_above(L, upper, lower, plim);
        if (k == 0) {
            rha = L.rh(i);
            ++i;
            continue;
        }
        s.warm = 1;
        lid_over_warm_layer(L, k, plim, s);
        if (s.pb <= 400.0f) {
            r.EMLFLG = 4;
            found = true;
            break;
        }
        judge_mixed_layer(L, P, T, Td, rhb, s, r);
        if (r.EMLFLG == 0 || r.EMLFLG == 1) {
            found = true;
            break;
        }
        remember_flag(r.EMLFLG, s);
        rha = L.rh(s.b);
        i = std::max(s.b + 1, i + 1);
    }
    if (!found) s.pb = 400.0f;
}

int lowest_warm_layer(const LidLevels& L, int a, LidSearch& s) {
    const int N = L.n;
    if (!(L.P(a - 1) > 400.0f && L.P(a) > 400.0f)) return s.warm;
    int m = 0;
    for (int q = a; q <= N && L.P(q) >= 400.0f; ++q)
        if (L.T(q) >= L.T(q - 1)) {
            m = q;
            break;
        }
    if (m == 0) return 0;
    int k = m;
    while (k <= N && L.P(k - 1) >= 400.0f && L.T(k - 1) <= L.T(k))
        ++k;
    s.t = std::min(k, N);
    if (L.P(k - 1) > 400.0f) {
        s.b = L.stable_top(k - 1, 400.0f);
        s.pb = L.P(s.b);
    } else {
        s.pb = 400.0f;
    }
    return 1;
}

void write_lid(const LidLevels& L, std::span<const float> P, std::span<const float> Z, int found,
               const LidSearch& s, LidResults& r) {
    const int N = L.n;
    if (found == 1 && s.t > 0) {
        r.PBINV = s.pb;
        r.PTINV = L.P(s.t);
        r.HTINV = HCOUNT(P, Z, N, r.PTINV);
        r.HBINV = HCOUNT(P, Z, N, r.PBINV);
        r.TTINV = L.T(s.t);
        r.RHTINV = L.rh(s.t);
        r.THTABINV = L.theta(s.t);
        r.THKINV = r.HTINV - r.HBINV;
        if (s.b > 0) {
            r.TBINV = L.T(s.b);
            r.RHBINV = L.rh(s.b);
            r.THTATINV = L.theta(s.b);
            r.TDIFINV = r.TBINV - r.TTINV;
            r.RHDIFINV = r.RHBINV - r.RHTINV;
        }
    } else if (s.pb == 400.0f) {
        r.EMLFLG = s.remembered ? s.remembered_code : 4;
    }
}

} // namespace nimbo

void SNDRHB(int32_t N, std::span<const float> P, std::span<const float> T,
            std::span<const float> Td, std::span<const float> Z, LidResults& r) {
    nimbo::trace("SNDRHB start ");
    for (float* v : {&r.PBINV, &r.HBINV, &r.PTINV, &r.HTINV, &r.TBINV, &r.TTINV, &r.RHBINV,
                     &r.RHTINV, &r.THTATINV, &r.THTABINV, &r.THKINV, &r.TDIFINV, &r.RHDIFINV})
        *v = nimbo::kLidNone;
    const nimbo::LidLevels L{P, T, Td, N};
    if (N < 2 || !(L.P(1) > 500.0f && L.P(N) <= 300.0f)) {
        nimbo::trace("SNDRHB end ");
        return;
    }
    const int i0 = nimbo::break_search_start(L);
    if (i0 == 0) {
        nimbo::trace("SNDRHB end ");
        return;
    }
    nimbo::LidSearch s;
    nimbo::find_moisture_break(L, P, T, Td, Z, i0, r, s);
    const int found = nimbo::lowest_warm_layer(L, i0, s);
    nimbo::write_lid(L, P, Z, found, s, r);
    nimbo::trace("SNDRHB end ");
}

#include "sounding/analysis/updraft.h"

#include <algorithm>
#include <cmath>

#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/wobus.h"
#include "sounding/params/thermo.h"

using nimbo::ProfSpan;
using nimbo::snd_valid;

namespace {

// The lifted parcel at pressure p: its temperature (C) and its mixing
// ratio of vapour (g/kg), dry below its condensation level (pl, tl) and on
// the Wobus saturated adiabat above it.
void parcel_at(float p0, float t0, float w0, float pl, float tl, float p, float& t, float& w) {
    if (p >= pl) {
        t = static_cast<float>((t0 + 273.15) * std::pow(p / p0, 0.28571428) - 273.15);
        w = w0;
    } else {
        t = nimbo::thermo::wobus_lift(pl, tl, p);
        w = MIXRATIO(p, t);
    }
}

} // namespace

void SOUNDINGVVEL(float PEQL, ProfSpan P, ProfSpan Z, ProfSpan T, ProfSpan TD, float P0, float T0,
                  float TD0, int32_t N, std::span<float> vv, float& VVMAX, float& DENSITY) {
    VVMAX = 0;
    DENSITY = 1.225f;
    const int32_t n = std::min<int32_t>(N, static_cast<int32_t>(vv.size()));
    for (int32_t j = 0; j < n; ++j)
        vv[j] = 0;
    float pl = 0, tl = 0;
    if (!snd_valid(P0) || !snd_valid(T0) || !snd_valid(TD0) || !(P0 > 0)) return;
    FDRYLIFT(P0, T0, TD0, pl, tl);
    const float w0 = MIXRATIO(P0, TD0);
    if (!snd_valid(pl) || !(pl > 0) || !snd_valid(w0)) return;
    int32_t prev = -1;
    double w2 = 0, b0 = 0, d0 = 0;
    for (int32_t j = 0; j < n; ++j) {
        if (!snd_valid(T[j]) || !snd_valid(Z[j]) || !(P[j] > 0) || P[j] > P0) continue;
        float tp = 0, wp = 0;
        parcel_at(P0, T0, w0, pl, tl, P[j], tp, wp);
        const float tve = snd_valid(TD[j]) ? VIRTEMP(P[j], T[j], TD[j]) : T[j];
        const float tvp = VIRTEMP(P[j], tp, TEMP_AT_MIXRAT(wp, P[j]));
        if (!snd_valid(tvp) || !snd_valid(tve)) continue;
        const double b = (static_cast<double>(tvp) - tve) / (tve + 273.15);
        const double d = std::max(0.0, static_cast<double>(w0) - wp); // condensate, g/kg
        if (prev >= 0) {
            w2 += 19.6 * (Z[j] - Z[prev]) * (0.67 * 0.5 * (b + b0) - 0.0005 * 0.33 * (d + d0));
            if (w2 < 0) w2 = 0;
            vv[j] = static_cast<float>(std::sqrt(w2));
            if (P[j] >= PEQL && vv[j] > VVMAX) {
                VVMAX = vv[j];
                DENSITY = static_cast<float>(100.0 * P[j] / (287.04 * (tve + 273.15)));
            }
        }
        prev = j;
        b0 = b, d0 = d;
    }
}

void SOUNDINGHAILSIZ(float VVMAX, float DENSITY, float& size) {
    // The hailstone the updraft holds up: its fall speed, in air of the
    // density where the updraft is largest, equal to the updraft.
    size = VVMAX * VVMAX * 1.655445f * (DENSITY / 1.225f) / 70560 * 2 * 100;
}

void SOUNDINGCTOP(ProfSpan P, ProfSpan Z, ProfSpan VV, float pstart, int32_t N, float& top) {
    top = 99999.0f;
    int32_t i = 0;
    while (i < N && !(P[i] <= pstart))
        ++i;
    if (i >= N) return;
    if (i == N - 1) {
        top = 88888.0f;
        return;
    }
    for (; i < N; ++i) {
        if (VV[i] < 0.01f) {
            top = Z[i];
            return;
        }
    }
}

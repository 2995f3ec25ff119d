#include "sounding/analysis/updraft.h"

#include <algorithm>
#include <cmath>

#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"

using nimbo::ProfSpan;
using nimbo::snd_valid;

void SOUNDINGVVEL(float PEQL, ProfSpan P, ProfSpan Z, ProfSpan T, float WP, int32_t N,
                  std::span<float> vv, float& VVMAX) {
    VVMAX = 0;
    const int32_t n = std::min<int32_t>(N, static_cast<int32_t>(vv.size()));
    int32_t prev = -1;
    double w2 = 0, th0 = 0, ths0 = 0, d0 = 0;
    for (int32_t j = 0; j < n; ++j) {
        vv[j] = 0;
        if (!snd_valid(T[j]) || !snd_valid(Z[j]) || !(P[j] > 0)) continue;
        float t = T[j];
        const double d = WP - W(t, P[j]);
        const double th = THTA(T[j], P[j]);
        const double ths = OS(T[j], P[j]) + 273.15;
        if (prev >= 0) {
            const double mean = (th + th0) / 2, means = (ths + ths0) / 2;
            // Both means are kelvin already.
            const double b = 0.67 * (means - mean) / mean;
            w2 = w2 + 19.6 * (Z[j] - Z[prev]) * (b - 0.0005 * 0.33 * (d + d0));
            if (w2 < 0) w2 = 0;
            vv[j] = static_cast<float>(std::sqrt(w2));
            if (P[j] >= PEQL) VVMAX = std::max(VVMAX, vv[j]);
        }
        prev = j;
        th0 = th, ths0 = ths, d0 = d;
    }
}

void SOUNDINGHAILSIZ(float VVMAX, float& size) {
    size = VVMAX * VVMAX * 1.655445f / 70560 * 2 * 100;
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

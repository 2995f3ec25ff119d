/*
 * Reads a profile's value at a given pressure by interpolating linearly in ln p, and picks the
 * lower standard level that suits the column's lowest pressure. The lookups scan from the bottom
 * and rely on pressure falling with index. Each marks a pressure it cannot place with a different
 * value, so callers cannot swap one for another.
 */
#include "sounding/analysis/column_interp.h"

#include <cmath>

#include "core/grid/missing.h"

float INTERP(float y1, float y2, float x1, float x, float x2) {
    return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

float HCOUNT(nimbo::ProfSpan P, nimbo::ProfSpan Y, int32_t N, float p) {
    if (p <= 0) return -999.9f;
    for (int32_t i = 0; i + 1 < N; ++i) {
        // The upper bound is strict: p equal to the topmost pressure finds no layer here, whereas
        // PVALUE accepts it.
        if (P[i] >= p && p > P[i + 1]) {
            const float li = std::log(P[i]);
            return Y[i] + (Y[i + 1] - Y[i]) * (std::log(p) - li) / (std::log(P[i + 1]) - li);
        }
    }
    return -999.9f;
}

void PVALUE(float p, nimbo::ProfSpan P, int32_t N, nimbo::ProfSpan Y, float& value) {
    value = nimbo::GMISS;
    if (N < 1 || p > P[0] || p < P[N - 1]) return;
    if (std::fabs(P[0] - p) < 0.1f) {
        value = Y[0];
        return;
    }
    for (int32_t i = 1; i < N; ++i) {
        if (P[i] <= p) {
            value = INTERP(Y[i - 1], Y[i], std::log(P[i - 1]), std::log(p), std::log(P[i]));
            return;
        }
    }
}

namespace nimbo {

float at_pressure(ProfSpan P, ProfSpan Y, int32_t N, float ps) {
    for (int32_t i = 0; i < N; ++i) {
        // Negated so that a NaN pressure is passed over as well.
        if (!(P[i] <= ps)) continue;
        if (i == 0) return P[0] == ps && snd_valid(Y[0]) ? Y[0] : kSndMissing;
        if (!snd_valid(Y[i - 1]) || !snd_valid(Y[i]) || !(P[i] > 0)) return kSndMissing;
        return INTERP(Y[i - 1], Y[i], std::log(P[i - 1]), std::log(ps), std::log(P[i]));
    }
    return kSndMissing;
}

float lower_standard_level(ProfSpan P, int32_t N) {
    if (N < 1 || !(P[0] >= 800)) return 0;
    return P[0] < 900 ? 800.0f : 850.0f;
}

} // namespace nimbo

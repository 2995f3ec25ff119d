/*
 * Derives three results from one sounding, scanning its levels bottom first: the energy needed to
 * reach a convective temperature, the freezing level, and the layers where a temperature and dew
 * point index is positive. Levels with missing values are passed over, so a crossing is
 * interpolated between the nearest usable levels on either side. The routines share no state.
 */
#include "sounding/analysis/column_levels.h"

#include <algorithm>

#include "kit/runlog.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/refine.h"
#include "sounding/library/potential.h"

using nimbo::kSndMissing;
using nimbo::ProfSpan;
using nimbo::snd_valid;

void SOUNDINGDEFICIT(ProfSpan P, ProfSpan Z, ProfSpan T, float CONVT, int32_t N, float& ENERGY) {
    ENERGY = kSndMissing;
    if (N < 1 || !snd_valid(CONVT)) return;
    const float thc = O(CONVT, P[0]);
    int32_t top = -1;
    for (int32_t i = 0; i < N; ++i) {
        if (snd_valid(T[i]) && O(T[i], P[i]) >= thc) {
            top = i;
            break;
        }
    }
    // An energy of 1 stands for no intersection as well as for the smallest result, while
    // kSndMissing means there was no usable input.
    if (top < 0) {
        nimbo::runlog::line(" Intersection of THETA and ENV not found");
        ENERGY = 1;
        return;
    }
    // Kept from call to call with its room.
    // Work space, filled before it is read: needs no reset.
    thread_local nimbo::WorkLayer w;
    w.clear();
    for (int32_t i = 0; i <= top; ++i)
        if (snd_valid(T[i]) && snd_valid(Z[i])) w.push(P[i], Z[i], T[i]);
    if (!nimbo::refine(w, (Z[top] - Z[0]) / 25)) {
        ENERGY = 1;
        return;
    }
    double sum = 0;
    float th0 = w.size() > 0 ? O(w.t[0], w.p[0]) : 0;
    for (int32_t j = 1; j < w.size(); ++j) {
        const float th1 = O(w.t[j], w.p[j]);
        const float mean = (th0 + th1) / 2;
        // Only layers colder than thc count. With thc 30, a mean of 26.85 and 100 m of depth, the
        // term is 3.15 / 300 * 100 = 1.05, or about 10.3 after the factor 9.8.
        if (thc > mean) sum += (thc - mean) / (mean + 273.15f) * (w.z[j] - w.z[j - 1]);
        th0 = th1;
    }
    ENERGY = std::max(static_cast<float>(9.8 * sum), 1.0f);
}

void SOUNDINGFRZLEV(float ZSFC, ProfSpan P, ProfSpan Z, ProfSpan T, int32_t N, float& pres,
                    float& hght) {
    // pres and hght stay untouched here and when no level is at or below 0, so the caller must set
    // them beforehand.
    if (N < 1 || !snd_valid(T[0])) return;
    if (T[0] <= 0) {
        hght = 0;
        pres = P[0];
        return;
    }
    int32_t below = 0; // the last level with a temperature
    for (int32_t i = 1; i < N; ++i) {
        if (!snd_valid(T[i]) || !snd_valid(Z[i])) continue;
        if (T[i] <= 0) {
            // T[below] is above 0 and T[i] is not, so the divisor cannot be zero. With 4 degrees
            // at 1000 m and -2 at 1600 m, z0 is 1400 m.
            const float z0 = INTERP(Z[i], Z[below], T[i], 0, T[below]);
            // Two levels of one height (contradictory data) give the
            // pressure by the temperature's share instead.
            pres = Z[i] == Z[below] ? INTERP(P[i], P[below], T[i], 0, T[below])
                                    : INTERP(P[i], P[below], Z[i], z0, Z[below]);
            hght = z0 - ZSFC;
            return;
        }
        below = i;
    }
}

int32_t SOUNDINGDVALUE(float ZSFC, ProfSpan Z, ProfSpan T, ProfSpan TD, int32_t N,
                       std::span<float> bounds, std::span<float> d) {
    int32_t written = 0;
    const auto put = [&](float z) {
        if (static_cast<std::size_t>(written) < bounds.size()) bounds[written++] = z - ZSFC;
    };
    // Where D crosses 0 between levels a and b.
    const auto crossing = [&](int32_t a, int32_t b) {
        // Equal values, such as two zeros in a row, would divide by zero.
        return d[a] == d[b] ? Z[b] : INTERP(Z[a], Z[b], d[a], 0, d[b]);
    };
    bool open = false;
    int32_t prev = -1;
    for (int32_t i = 0; i < N; ++i) {
        const bool ok = snd_valid(T[i]) && snd_valid(TD[i]) && snd_valid(Z[i]);
        if (static_cast<std::size_t>(i) < d.size())
            d[i] = ok ? std::max(-8 * (T[i] - TD[i]) - T[i], -14.9f) : kSndMissing;
        if (!ok || static_cast<std::size_t>(i) >= d.size()) continue;
        if (!open && d[i] >= 0) {
            // Bounds alternate base and top. A layer already open at the first usable level starts
            // at that level's height, and one still open at the last leaves an odd count.
            put(prev < 0 ? Z[i] : crossing(prev, i));
            open = true;
        } else if (open && d[i] <= 0) {
            put(crossing(prev, i));
            open = false;
        }
        prev = i;
    }
    return written;
}

// The profile handed to the profile analysis: parallel arrays bottom first
// (pressure hPa, height m above sea level, temperature and dew point C, wind
// direction degrees and speed knots) and the level count. Missing values
// are -9999; a speed of -19423.06 is missing too (core/grid/missing.h
// holds the markers and their tests).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/grid/missing.h"

namespace nimbo {

struct SndProf {
    std::vector<float> pres, hght, temp, dwpt, drct, sped;
    int32_t n = 0;

    void resize(int32_t levels) {
        n = levels;
        const auto s = static_cast<std::size_t>(levels < 0 ? 0 : levels);
        for (auto* v : {&pres, &hght, &temp, &dwpt, &drct, &sped})
            v->assign(s, kSndMissing);
    }
};

using ProfSpan = std::span<const float>;

// The levels of a profile (n levels of the six columns, in its order) that
// have a pressure and a temperature: the ones the thermodynamic analysis
// reads. A report's wind-only levels have none.
inline void temperature_levels(ProfSpan P, ProfSpan Z, ProfSpan T, ProfSpan TD, ProfSpan D,
                               ProfSpan S, int32_t n, SndProf& out) {
    out.resize(0);
    for (int32_t k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!snd_valid(P[i]) || !snd_valid(T[i])) continue;
        out.pres.push_back(P[i]), out.hght.push_back(Z[i]), out.temp.push_back(T[i]);
        out.dwpt.push_back(TD[i]), out.drct.push_back(D[i]), out.sped.push_back(S[i]);
        ++out.n;
    }
}

} // namespace nimbo

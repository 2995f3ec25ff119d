/*
 * Turns one grid point's levels into a wind profile and forms the layer values from it. A profile
 * is filled either from a sounding or straight from the collected columns, keeping only complete
 * levels; select_profile then cuts it to the layer, and the mean and cumulative shear work on
 * consecutive pairs of what remains. All of this relies on the levels running from the bottom up.
 */
#include "diagnostics/convective/shear_profile.h"

#include <algorithm>
#include <cmath>

#include "core/grid/missing.h"
#include "diagnostics/convective/convective_grid.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/library/wind.h"

namespace nimbo {

void WindProfile::clear() {
    p.clear(), z.clear(), u.clear(), v.clear();
}

void WindProfile::add(float pres, float hght, float uu, float vv) {
    p.push_back(pres), z.push_back(hght), u.push_back(uu), v.push_back(vv);
}

// Runs before sounding_winds and sounding_ground, so that both start from the same bottom level.
void shear_sounding(SndProf& s) {
    if (s.n < 1) return;
    if (snd_valid(s.hght[0]) && snd_valid(s.drct[0]) && snd_valid(s.sped[0])) return;
    // All six arrays lose their first entry together with the count, since one index addresses
    // them all.
    for (auto* v : {&s.pres, &s.hght, &s.temp, &s.dwpt, &s.drct, &s.sped})
        v->erase(v->begin());
    --s.n;
}

void sounding_winds(const SndProf& s, WindProfile& out) {
    out.clear();
    for (int32_t k = 0; k < s.n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!snd_valid(s.pres[i]) || !snd_valid(s.hght[i]) || !snd_valid(s.drct[i]) ||
            !snd_valid(s.sped[i]))
            continue;
        // UCOMP and VCOMP point where the wind comes from.
        float dir = s.drct[i];
        const float u = -UCOMP(dir, s.sped[i]) / kSoundingKnots;
        const float v = -VCOMP(dir, s.sped[i]) / kSoundingKnots;
        out.add(s.pres[i], s.hght[i], u, v);
    }
}

// Levels without a height are passed over, so the result may come from above the first level.
float sounding_ground(const SndProf& s) {
    for (int32_t k = 0; k < s.n; ++k)
        if (snd_valid(s.hght[static_cast<std::size_t>(k)]))
            return s.hght[static_cast<std::size_t>(k)];
    return GMISS;
}

void column_winds(std::span<const float> column, int32_t nlev, std::size_t points,
                  std::size_t point, WindProfile& out) {
    out.clear();
    for (int32_t k = 1; k <= nlev; ++k) {
        const float p = column_value(column, points, k, kColPres, point);
        const float z = column_value(column, points, k, kColHght, point);
        const float u = column_value(column, points, k, kColUgrd, point);
        const float v = column_value(column, points, k, kColVgrd, point);
        // One missing value drops the whole level, which keeps the four arrays of the profile in
        // step.
        if (is_missing(p) || is_missing(z) || is_missing(u) || is_missing(v)) continue;
        out.add(p, z, u, v);
    }
}

void select_profile(const WindProfile& all, float ground, const ShearLayer& layer,
                    WindProfile& out) {
    out.clear();
    bool started = layer.kind != ShearLayerKind::kPressure;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const float p = all.p[k], above = all.z[k] - ground;
        switch (layer.kind) {
        case ShearLayerKind::kPressure:
            // The match is exact. With levels 1000, 850, 700, 500 and 400 and a layer 850 to 500,
            // 1000 is skipped, 850 to 500 are kept and 400 ends the walk.
            if (!started && p != layer.bottom) continue;
            started = true;
            if (p < layer.top) return;
            break;
        case ShearLayerKind::kHeight:
            // Ends at the first level above the top, while levels below the bottom are only
            // skipped.
            if (above > layer.top) return;
            if (above < layer.bottom) continue;
            break;
        case ShearLayerKind::kIsentropic:
            break;
        }
        out.add(p, all.z[k], all.u[k], all.v[k]);
    }
}

bool layer_mean_wind(const WindProfile& prof, std::size_t levels, float& u, float& v) {
    double su = 0.0, sv = 0.0, sp = 0.0;
    for (std::size_t k = 1; k < std::min(levels, prof.size()); ++k) {
        // Positive while pressure falls upward. With u of 10, 20 and 30 at 1000, 900 and 700 hPa,
        // the mean is (15 * 100 + 25 * 200) / 300, about 21.7.
        const double dp = static_cast<double>(prof.p[k - 1]) - prof.p[k];
        su += 0.5 * (static_cast<double>(prof.u[k - 1]) + prof.u[k]) * dp;
        sv += 0.5 * (static_cast<double>(prof.v[k - 1]) + prof.v[k]) * dp;
        sp += dp;
    }
    // Also catches fewer than two levels, where the loop never runs; u and v are then left
    // untouched.
    if (sp == 0.0) return false;
    u = static_cast<float>(su / sp);
    v = static_cast<float>(sv / sp);
    return true;
}

std::size_t levels_through(const WindProfile& prof, float ground, float depth) {
    for (std::size_t k = 1; k < prof.size(); ++k)
        if (prof.z[k] - ground >= depth) return k + 1;
    // The floor of 2 can exceed the size of a profile with fewer levels, so callers must bound
    // their loops: layer_mean_wind clamps, cumulative_shear checks the size first.
    return std::max<std::size_t>(prof.size(), 2);
}

float cumulative_shear(const WindProfile& prof, float ground, float top) {
    if (prof.size() < 2) return GMISS;
    const std::size_t end = levels_through(prof, ground, top);
    double sum = 0.0;
    // Adds the length of each step, so turns count: winds (0,0), (3,4) and (3,0) give 5 + 4 = 9,
    // though the ends differ by only 3.
    for (std::size_t k = 1; k < end; ++k)
        sum += std::hypot(static_cast<double>(prof.u[k]) - prof.u[k - 1],
                          static_cast<double>(prof.v[k]) - prof.v[k - 1]);
    return static_cast<float>(sum);
}

} // namespace nimbo

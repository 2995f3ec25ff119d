/*
 * Works out wind differences, means and shear from a profile of levels, writing results through
 * the caller's references and keeping nothing between calls. Steps on a layer given in km first
 * turn it into heights above sea level and refuse one that leaves the profile; those needing the
 * winds at the layer's ends then interpolate them. The bulk Richardson step instead brings density
 * to the wind heights and compares two density-weighted means. The searches stop at the first
 * level that meets their test, so heights must rise with the index.
 */
#include "sounding/analysis/wind_steps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sounding/library/wind.h"

using nimbo::kSndMissing;
using nimbo::ProfSpan;
using nimbo::snd_valid;

namespace {

struct Layer {
    float bot = 0, top = 0;
};

// The layer in metres above sea level, when it lies inside the profile.
bool layer_inside(float ZSFC, float top, float bottom, ProfSpan Z, int32_t NW, Layer& l) {
    if (NW < 1) return false;
    // Kilometres above ground become metres above sea level: ground 200, bottom 0 and top 6 give
    // 200 to 6200 m.
    l.bot = ZSFC + bottom * 1000;
    l.top = ZSFC + top * 1000;
    // An empty or reversed layer fails here, so later divisions by the layer's depth never meet
    // zero. A layer ending exactly on the first or last level passes.
    return l.bot < l.top && l.bot >= Z[0] && l.top <= Z[NW - 1];
}

bool valid2(float a, float b) {
    return snd_valid(a) && snd_valid(b);
}

// u, v at z between levels k and k+1 (linear in height); false when a value
// is missing.
bool wind_between(ProfSpan Z, ProfSpan U, ProfSpan V, int32_t k, float z, float& u, float& v) {
    // Both bracketing levels must be valid, even when z falls exactly on one of them.
    if (!valid2(U[k], V[k]) || !valid2(U[k + 1], V[k + 1])) return false;
    const float dz = Z[k + 1] - Z[k];
    // Two levels at the same height would divide by zero; the lower level's wind is taken instead.
    const float f = dz != 0 ? (z - Z[k]) / dz : 0.0f;
    u = U[k] + (U[k + 1] - U[k]) * f;
    v = V[k] + (V[k + 1] - V[k]) * f;
    return true;
}

// The wind at the bottom of the layer: the first level at or above it, or
// between it and the level below.
bool bottom_wind(ProfSpan Z, ProfSpan U, ProfSpan V, int32_t NW, float z, float& u, float& v) {
    for (int32_t j = 0; j < NW; ++j) {
        if (Z[j] < z) continue;
        // With no level beneath to interpolate from, the first level's own wind is used. After
        // layer_inside this happens only when the bottom lies exactly on that level.
        if (j == 0) {
            u = U[0], v = V[0];
            return valid2(u, v);
        }
        return wind_between(Z, U, V, j - 1, z, u, v);
    }
    return false;
}

// The wind at the top of the layer, searched from the top down.
bool top_wind(ProfSpan Z, ProfSpan U, ProfSpan V, int32_t NW, float z, float& u, float& v) {
    for (int32_t i = NW - 1; i >= 0; --i) {
        if (Z[i] > z) continue;
        if (i == NW - 1) {
            u = U[i], v = V[i];
            return valid2(u, v);
        }
        return wind_between(Z, U, V, i, z, u, v);
    }
    return false;
}

} // namespace

void SOUNDINGTHWIND(float ZSFC, float top, float bottom, ProfSpan Z, ProfSpan U, ProfSpan V,
                    int32_t NW, float& dir, float& spd) {
    // These values also remain when the layer fits but the wind at one of its ends is missing.
    dir = spd = 99999.0f;
    Layer l;
    float ub = 0, vb = 0, ut = 0, vt = 0;
    if (!layer_inside(ZSFC, top, bottom, Z, NW, l) || !bottom_wind(Z, U, V, NW, l.bot, ub, vb) ||
        !top_wind(Z, U, V, NW, l.top, ut, vt))
        return;
    DDFF(ut - ub, vt - vb, dir, spd);
}

void SOUNDINGSHEAR(float ZSFC, float top, float bottom, ProfSpan Z, ProfSpan U, ProfSpan V,
                   int32_t NW, float& S) {
    Layer l;
    if (!layer_inside(ZSFC, top, bottom, Z, NW, l)) return;
    double sum = 0;
    for (int32_t i = 1; i < NW && Z[i] <= l.top; ++i) {
        if (!valid2(U[i], V[i]) || !valid2(U[i - 1], V[i - 1])) continue;
        // Adds the length of each vector change, so turning back does not cancel: u of 0, 5 and 0
        // m/s with v at 0 sums to 10, though the ends agree.
        sum += std::hypot(U[i] - U[i - 1], V[i] - V[i - 1]);
    }
    S = static_cast<float>(sum / (l.top - l.bot));
}

void SOUNDINGAVWIND(float ZSFC, float top, float bottom, ProfSpan Z, ProfSpan U, ProfSpan V,
                    int32_t NW, float& dir, float& spd) {
    dir = spd = kSndMissing;
    Layer l;
    float ub = 0, vb = 0, ut = 0, vt = 0;
    if (!layer_inside(ZSFC, top, bottom, Z, NW, l) || !bottom_wind(Z, U, V, NW, l.bot, ub, vb) ||
        !top_wind(Z, U, V, NW, l.top, ut, vt))
        return;
    // Trapezoids from the bottom through the levels inside to the top.
    double su = 0, sv = 0;
    float z0 = l.bot, u0 = ub, v0 = vb;
    for (int32_t i = 0; i < NW; ++i) {
        // The end winds already stand for levels exactly on the bounds. A level with missing wind
        // is skipped, and the next trapezoid spans the gap from the last valid point.
        if (Z[i] <= l.bot || Z[i] >= l.top || !valid2(U[i], V[i])) continue;
        su += 0.5 * (u0 + U[i]) * (Z[i] - z0);
        sv += 0.5 * (v0 + V[i]) * (Z[i] - z0);
        z0 = Z[i], u0 = U[i], v0 = V[i];
    }
    // Closes the last trapezoid up to the top. With u of 0 at 0 m, 10 at 1000 m and 20 at 3000 m,
    // the sum is 5000 + 30000, and over 3000 m the mean is about 11.7.
    su += 0.5 * (u0 + ut) * (l.top - z0);
    sv += 0.5 * (v0 + vt) * (l.top - z0);
    const double depth = l.top - l.bot;
    DDFF(static_cast<float>(su / depth), static_cast<float>(sv / depth), dir, spd);
}

void SOUNDINGCORFIDI(float /*ZSFC*/, ProfSpan WP, ProfSpan U, ProfSpan V, int32_t NW, float& dir,
                     float& spd) {
    dir = spd = kSndMissing;
    const float levels[4] = {850, 700, 500, 300};
    int32_t at[4] = {-1, -1, -1, -1};
    // The match is exact, with no interpolation to a nearby pressure; if a pressure occurs twice,
    // the later level wins.
    for (int32_t i = 0; i < NW; ++i)
        for (int k = 0; k < 4; ++k)
            if (WP[i] == levels[k]) at[k] = i;
    float su = 0, sv = 0;
    for (int k = 0; k < 4; ++k) {
        if (at[k] < 0 || !valid2(U[at[k]], V[at[k]])) return;
        su += U[at[k]];
        sv += V[at[k]];
    }
    // For u of 4, 8, 12 and 16 m/s from 850 up to 300 hPa, the mean 10 less 4 leaves 6.
    DDFF(su / 4 - U[at[0]], sv / 4 - V[at[0]], dir, spd);
}

void SOUNDINGWNDRHO(ProfSpan RHO, ProfSpan Z, int32_t NRHO, ProfSpan WZ, int32_t NW,
                    std::span<float> out) {
    for (int32_t j = 0; j < NW && static_cast<std::size_t>(j) < out.size(); ++j) {
        if (NRHO < 1) {
            out[j] = kSndMissing;
            continue;
        }
        const float z = WZ[j];
        if (z <= Z[0]) {
            out[j] = RHO[0];
            continue;
        }
        // Stands when no density level reaches z; otherwise the loop replaces it from the first
        // level at or above z. Densities 1.2 at 0 m and 1.0 at 2000 m give 1.15 at 500 m.
        out[j] = RHO[NRHO - 1];
        for (int32_t k = 1; k < NRHO; ++k) {
            if (Z[k] < z) continue;
            const float dz = Z[k] - Z[k - 1];
            out[j] = dz != 0 ? RHO[k - 1] + (RHO[k] - RHO[k - 1]) * (z - Z[k - 1]) / dz : RHO[k];
            break;
        }
    }
}

namespace {

// Density-weighted mean wind from WZ(1) up to WZ(1) + depth (trapezoids).
bool weighted_mean(ProfSpan WZ, ProfSpan U, ProfSpan V, std::span<const float> rho, int32_t NW,
                   float depth, double& mu, double& mv) {
    const float ztop = WZ[0] + depth;
    double su = 0, sv = 0, sr = 0;
    for (int32_t i = 1; i < NW; ++i) {
        // Tested before validity, so missing values wholly above the depth do no harm, while one
        // in a layer that is used fails the whole mean.
        if (WZ[i - 1] >= ztop) break;
        if (!valid2(U[i], V[i]) || !valid2(U[i - 1], V[i - 1]) || !snd_valid(rho[i]) ||
            !snd_valid(rho[i - 1]))
            return false;
        float z1 = WZ[i], u1 = U[i], v1 = V[i], r1 = rho[i];
        if (z1 > ztop) { // the part of the layer below the top
            // With levels at 0 and 2000 m and a depth of 500 m, f is 0.25. Wind and density are
            // each interpolated to the cut before being multiplied.
            const float f = (ztop - WZ[i - 1]) / (WZ[i] - WZ[i - 1]);
            u1 = U[i - 1] + (U[i] - U[i - 1]) * f;
            v1 = V[i - 1] + (V[i] - V[i - 1]) * f;
            r1 = rho[i - 1] + (rho[i] - rho[i - 1]) * f;
            z1 = ztop;
        }
        const double dz = z1 - WZ[i - 1];
        su += 0.5 * (rho[i - 1] * U[i - 1] + r1 * u1) * dz;
        sv += 0.5 * (rho[i - 1] * V[i - 1] + r1 * v1) * dz;
        sr += 0.5 * (rho[i - 1] + r1) * dz;
    }
    // No layer summed leaves the weight at zero, which must not become a divisor.
    if (sr <= 0) return false;
    mu = su / sr;
    mv = sv / sr;
    return true;
}

} // namespace

void SOUNDINGRICH(ProfSpan Z, ProfSpan WZ, ProfSpan U, ProfSpan V, ProfSpan RHO, int32_t NRHO,
                  int32_t NW, float CAPE, float& brn, float& dir, float& spd) {
    brn = kSndMissing;
    if (NW < 2) return;
    std::vector<float> rho(RHO.begin(), RHO.begin() + std::min<std::size_t>(RHO.size(), NW));
    // Equal counts are taken to mean that the densities already belong to the wind levels, and Z
    // is then not read.
    if (NRHO != NW) {
        rho.assign(static_cast<std::size_t>(NW), kSndMissing);
        SOUNDINGWNDRHO(RHO, Z, NRHO, WZ, NW, rho);
    }
    const float z6 = WZ[0] + 6000;
    // weighted_mean would quietly average a shorter column, so the winds must be known to reach 6
    // km first. At least one whole layer must also lie within it.
    if (!(WZ[1] <= z6 && z6 <= WZ[NW - 1])) return;
    double u6 = 0, v6 = 0, u05 = 0, v05 = 0;
    if (!weighted_mean(WZ, U, V, rho, NW, 6000, u6, v6) ||
        !weighted_mean(WZ, U, V, rho, NW, 500, u05, v05))
        return;
    const float du = static_cast<float>(u6 - u05), dv = static_cast<float>(v6 - v05);
    // Written before the shear test, so direction and speed are set even when brn stays missing;
    // on the earlier returns they keep the caller's values.
    DDFF(du, dv, dir, spd);
    const float half = 0.5f * (du * du + dv * dv);
    // Differences of 10 and 10 m/s make half 100, so a CAPE of 2000 gives 20.
    if (half > 0) brn = CAPE / half;
}

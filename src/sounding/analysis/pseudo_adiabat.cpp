/*
 * Follows saturated parcels upward in two independent ways. One inverts an equivalent potential
 * temperature formula by search, working in Celsius, and the free convection search compares that
 * adiabat with the environment. The other integrates a lapse rate over pressure, working in
 * kelvin. No state is kept between calls.
 */
#include "sounding/analysis/pseudo_adiabat.h"

#include <algorithm>
#include <cmath>

#include "core/grid/missing.h"
#include "sounding/analysis/moisture_columns.h"
#include "sounding/library/wetbulb.h"

using nimbo::ProfSpan;
using nimbo::snd_valid;

namespace {

// The equivalent potential temperature (C) of saturated air at t (C), p.
double saturated_thetae(double t, double p) {
    const double e = nimbo::enhanced_vapour(t, p);
    // Grams per kilogram, as the exponents below expect; e must be in the unit of p.
    const double w = 621.97 * e / (p - e);
    return std::exp(0.009819057 * w * (1 + 0.00081 * w)) * (t + 273.16) *
               std::pow(1000 / p, 0.2854 * (1 - 0.00028 * w)) -
           273.16;
}

} // namespace

float TMLAPS(float thetae, float p) {
    double t = 25, step = 10;
    int side = 0;
    for (int k = 0; k < 100; ++k) {
        const double d = saturated_thetae(t, p) - thetae;
        // The tolerance applies to the equivalent potential temperature, not to t. If 100 steps do
        // not reach it, the last t is returned without any signal.
        if (std::fabs(d) <= 0.1) break;
        const int s = d > 0 ? -1 : 1; // too warm: step down
        // For a root near 12, t goes 25, 15, 5, then the side changes and it climbs 6, 7 and so on
        // by 1.
        if (side != 0 && s != side) step /= 10;
        side = s;
        t += s * step;
    }
    return static_cast<float>(t);
}

float PMALRRHS(float p, float T) {
    const double t = T, tc = t - 273.15;
    // The division by 100 turns Pa into hPa to match p.
    const double e = std::exp(-6096.9385 / t + 21.240965 - 0.02711193 * t + 0.00001673952 * t * t +
                              2.433502 * std::log(t)) /
                     100;
    // Latent heat of the Celsius temperature.
    const double L = (2.501 - 0.00237 * tc) * 1E6;
    const double num = 287.0586 * t / p + L * e * 0.01801528 / (0.0289645 * p * p);
    const double den = 1005.7 + L * L * e * 0.01801528 / (0.0289645 * 461.525 * p * t * t);
    return static_cast<float>(num / den);
}

float PSEUDOLIFT(float p1, float T1, float p2, int32_t steps) {
    return nimbo::pseudo_lift_pair({p1, p1}, {T1, T1}, {p2, p2}, {steps, 0})[0];
}

std::array<float, 2> nimbo::pseudo_lift_pair(std::array<float, 2> p1, std::array<float, 2> T1,
                                             std::array<float, 2> p2,
                                             std::array<int32_t, 2> steps) {
    std::array<double, 2> h{}, p{}, t{}, k1{}, k2{}, k3{}, k4{};
    for (std::size_t j = 0; j < 2; ++j) {
        // Negative for ascent: 1000 to 500 hPa in 10 steps gives -50. With steps below 1 the
        // parcel keeps its starting temperature.
        h[j] = steps[j] < 1 ? 0.0 : (static_cast<double>(p2[j]) - p1[j]) / steps[j];
        p[j] = p1[j];
        t[j] = T1[j];
    }
    const auto f = [](double pp, double tt) {
        // Slopes are evaluated in float although the state is double, so changing either precision
        // changes results.
        return static_cast<double>(PMALRRHS(static_cast<float>(pp), static_cast<float>(tt)));
    };
    const int32_t n = std::max(steps[0], steps[1]);
    for (int32_t k = 0; k < n; ++k) {
        // A parcel whose steps are used up stays frozen while the other finishes.
        const std::array<bool, 2> on{k < steps[0], k < steps[1]};
        // Each stage for both parcels before the next stage of either.
        for (std::size_t j = 0; j < 2; ++j)
            if (on[j]) k1[j] = f(p[j], t[j]);
        for (std::size_t j = 0; j < 2; ++j)
            if (on[j]) k2[j] = f(p[j] + h[j] / 2, t[j] + h[j] / 2 * k1[j]);
        for (std::size_t j = 0; j < 2; ++j)
            if (on[j]) k3[j] = f(p[j] + h[j] / 2, t[j] + h[j] / 2 * k2[j]);
        for (std::size_t j = 0; j < 2; ++j)
            if (on[j]) k4[j] = f(p[j] + h[j], t[j] + h[j] * k3[j]);
        for (std::size_t j = 0; j < 2; ++j) {
            if (!on[j]) continue;
            t[j] += h[j] / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
            p[j] += h[j];
        }
    }
    return {static_cast<float>(t[0]), static_cast<float>(t[1])};
}

void CALCLFC(ProfSpan P, ProfSpan T, int32_t N, float pp, float tp, float tdp, float& PLFC,
             float& TLFC) {
    PLFC = TLFC = nimbo::GMISS;
    if (!snd_valid(tp) || !snd_valid(tdp) || !(pp > 0)) return;
    const float thetae = static_cast<float>(saturated_thetae(OW(tp, tdp, pp), 1000));
    int32_t below = -1;
    for (int32_t k = 0; k < N; ++k) {
        // Only levels strictly above the start count, and the first usable one merely becomes the
        // bottom of a layer.
        if (!(P[k] < pp) || !snd_valid(T[k])) continue;
        if (below >= 0 && TMLAPS(thetae, P[k]) >= T[k]) {
            const double lb = std::log(P[below]), lk = std::log(P[k]);
            // Starts at 1 because the layer's bottom belongs to the previous layer; s = 100 is
            // level k itself.
            for (int s = 1; s <= 100; ++s) {
                const double lp = lb + (lk - lb) * s / 100;
                const float p = static_cast<float>(std::exp(lp));
                const float env =
                    static_cast<float>(T[below] + (T[k] - T[below]) * (lp - lb) / (lk - lb));
                if (TMLAPS(thetae, p) >= env) {
                    PLFC = p;
                    TLFC = env;
                    return;
                }
            }
        }
        // Moves only to usable levels, so a layer can span levels without a temperature.
        below = k;
    }
}

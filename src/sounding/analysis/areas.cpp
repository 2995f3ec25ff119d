#include "sounding/analysis/areas.h"

#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "sounding/analysis/refine.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"

using nimbo::ProfSpan;
using nimbo::snd_valid;
using nimbo::WorkLayer;

namespace {

// The layer of `count` work levels, in a buffer of the calling routine's
// that keeps its room from call to call.
WorkLayer& copy_layer(WorkLayer& w, ProfSpan WP, ProfSpan WZ, ProfSpan WT, int32_t count) {
    w.clear();
    for (int32_t k = 0; k < count; ++k)
        w.push(WP[k], WZ[k], WT[k]);
    return w;
}

// Potential temperatures (C) of the environment and of the saturated
// parcel thetas at the levels of a layer, each worked out when first asked
// for, the pressure factor shared: the values O gives.
class Buoyancy {
  public:
    // One at a time: the values live in buffers kept from call to call.
    Buoyancy(const WorkLayer& w, float thetas) : w_(w), thetas_(thetas) {
        factor_.assign(w.p.size(), -1.0);
        parcel_.assign(w.p.size(), kUnset);
        env_.assign(w.p.size(), kUnset);
    }
    float env(int32_t j) {
        float& v = env_[static_cast<std::size_t>(j)];
        if (v == kUnset) v = o(w_.t[static_cast<std::size_t>(j)], j);
        return v;
    }
    float parcel(int32_t j) {
        float& v = parcel_[static_cast<std::size_t>(j)];
        if (v == kUnset)
            v = o(nimbo::thermo::moist_adiabat(thetas_, w_.p[static_cast<std::size_t>(j)]), j);
        return v;
    }
    void set_parcel(int32_t j, float v) { parcel_[static_cast<std::size_t>(j)] = v; }

  private:
    static constexpr float kUnset = -1.0E30f;
    float o(float t, int32_t j) {
        double& f = factor_[static_cast<std::size_t>(j)];
        if (f < 0) f = std::pow(1000.0 / w_.p[static_cast<std::size_t>(j)], 0.286);
        const float tk = t < 120.0f ? t + 273.16f : t;
        return static_cast<float>(tk * f - 273.16);
    }
    const WorkLayer& w_;
    float thetas_;
    // `factor_`, `parcel_` and `env_`: work space, filled before it is
    // read: needs no reset.
    static thread_local std::vector<double> factor_;
    static thread_local std::vector<float> parcel_, env_;
};

// `factor_`, `parcel_` and `env_`: work space, filled by each call:
// needs no reset.
thread_local std::vector<double> Buoyancy::factor_;
thread_local std::vector<float> Buoyancy::parcel_, Buoyancy::env_;

// The relative buoyancy of the sub-layer below level j.
double contribution(float parcel_mean, float env_mean, float dz) {
    return static_cast<double>(parcel_mean - env_mean) / (env_mean + 273.15f) * dz;
}

// Profile levels with a temperature and height above pressure `above`.
void append_levels_above(WorkLayer& w, ProfSpan P, ProfSpan T, ProfSpan Z, int32_t N, float above) {
    for (int32_t k = 0; k < N; ++k)
        if (P[k] < above && snd_valid(T[k]) && snd_valid(Z[k])) w.push(P[k], Z[k], T[k]);
}

} // namespace

void POSAREA(float /*PLFC*/, float /*PEQL*/, float /*TLFC*/, float /*TEQL*/, float HLFC,
             float /*HEQL*/, float thetas, ProfSpan WP, ProfSpan WZ, ProfSpan WT, int32_t count,
             float& CAPE) {
    CAPE = -1;
    if (count < 2) return;
    // Work space, filled before it is read: needs no reset.
    thread_local WorkLayer buffer;
    WorkLayer& w = copy_layer(buffer, WP, WZ, WT, count);
    if (!nimbo::refine(w, (WZ[count - 1] - HLFC) / 25)) return;
    Buoyancy b(w, thetas);
    double sum = 0;
    for (int32_t j = 1; j < w.size(); ++j) {
        const float pm = (b.parcel(j - 1) + b.parcel(j)) / 2;
        const float em = (b.env(j - 1) + b.env(j)) / 2;
        if (pm > em) sum += contribution(pm, em, w.z[j] - w.z[j - 1]);
    }
    const float cape = static_cast<float>(9.8 * sum);
    if (cape >= 1) CAPE = cape;
}

void NEGAREA(float PLCL, float /*unused1*/, float /*unused2*/, float /*PLFC*/, float HLFC,
             float /*TLFC*/, float theta0, float thetas, ProfSpan WP, ProfSpan WZ, ProfSpan WT,
             float /*unused3*/, int32_t count, float& CIN) {
    CIN = -1;
    if (count < 2) return;
    // Work space, filled before it is read: needs no reset.
    thread_local WorkLayer buffer;
    WorkLayer& w = copy_layer(buffer, WP, WZ, WT, count);
    if (!nimbo::refine(w, (HLFC - WZ[0]) / 25)) return;
    Buoyancy b(w, thetas);
    int32_t lcl = -1;
    for (int32_t j = 0; j < w.size(); ++j) {
        if (std::fabs(w.p[j] - PLCL) <= 0.1f) {
            lcl = j;
            break;
        }
    }
    double sum = 0;
    for (int32_t j = 1; j <= lcl; ++j) { // the dry ascent
        const float em = (b.env(j - 1) + b.env(j)) / 2;
        if (theta0 < em) sum += contribution(theta0, em, w.z[j] - w.z[j - 1]);
    }
    if (lcl >= 0) {
        float th = theta0;
        b.set_parcel(lcl, O(TDA(th, w.p[lcl]), w.p[lcl]));
    }
    for (int32_t j = std::max(lcl, 0) + 1; j < w.size(); ++j) {
        const float pm = (b.parcel(j - 1) + b.parcel(j)) / 2;
        const float em = (b.env(j - 1) + b.env(j)) / 2;
        if (pm < em) sum += contribution(pm, em, w.z[j] - w.z[j - 1]);
    }
    const float cin = static_cast<float>(9.8 * sum);
    if (cin <= -1) CIN = cin;
}

float EMPL(ProfSpan P, ProfSpan Z, ProfSpan T, int32_t N, float thetas, float PEQL, float TEQL,
           float HEQL, float CAPE) {
    constexpr float kNone = nimbo::GMISS;
    if (N < 1 || !(PEQL > 0) || !snd_valid(HEQL) || !snd_valid(TEQL)) return kNone;
    // Work space, filled before it is read: needs no reset.
    thread_local WorkLayer w;
    w.clear();
    w.push(PEQL, HEQL, TEQL);
    append_levels_above(w, P, T, Z, N, PEQL);
    if (w.size() < 2 || !nimbo::refine(w, (Z[N - 1] - HEQL) / 25)) return kNone;
    Buoyancy b(w, thetas);
    double e = CAPE;
    for (int32_t j = 1; j < w.size(); ++j) {
        const float pm = (b.parcel(j - 1) + b.parcel(j)) / 2;
        const float em = (b.env(j - 1) + b.env(j)) / 2;
        e += 9.81 * (w.z[j] - w.z[j - 1]) * static_cast<double>(pm - em) / (em + 273.15f);
        if (e <= 0) return w.z[j - 1];
    }
    return kNone;
}

void ENERGY(float PLPL, float TLPL, float HLPL, float PLCL, float TLCL, float HLCL, float PLFC,
            float PEQL, float TLFC, float TEQL, float HLFC, float HEQL, float /*unused*/,
            ProfSpan P, ProfSpan T, ProfSpan Z, int32_t N, float& CAPE, float& CIN, float& MPL) {
    nimbo::energy_parts(PLPL, TLPL, HLPL, PLCL, TLCL, HLCL, PLFC, PEQL, TLFC, TEQL, HLFC, HEQL, P,
                        T, Z, N, CAPE, CIN, MPL, {});
}

void nimbo::energy_parts(float PLPL, float TLPL, float HLPL, float PLCL, float TLCL, float HLCL,
                         float PLFC, float PEQL, float TLFC, float TEQL, float HLFC, float HEQL,
                         ProfSpan P, ProfSpan T, ProfSpan Z, int32_t N, float& CAPE, float& CIN,
                         float& MPL, EnergyParts parts) {
    if (!(PLFC > 0) || PLFC > kOperatorMissing) {
        if (parts.cape || parts.mpl) CAPE = -1;
        if (parts.cin) CIN = 1;
        return;
    }
    const float thetas = OS(TLFC, PLFC);

    if (parts.cape || parts.mpl) {
        // Work space, filled before it is read: needs no reset.
        thread_local WorkLayer up;
        up.clear();
        up.push(PLFC, HLFC, TLFC);
        append_levels_above(up, P, T, Z, N, PLFC);
        POSAREA(PLFC, PEQL, TLFC, TEQL, HLFC, HEQL, thetas, up.p, up.z, up.t, up.size(), CAPE);
    }

    if (!parts.cin) {
        // (no negative area asked for)
    } else if (std::fabs(PLPL - PLFC) <= 2) {
        CIN = 1;
    } else {
        // The start, the levels above it below the LFC with the LCL inserted
        // after the first level that has it above, then the LFC.
        // Work space, filled before it is read: needs no reset.
        thread_local WorkLayer low;
        low.clear();
        low.push(PLPL, HLPL, TLPL);
        bool inserted = false;
        for (int32_t k = 0; k < N; ++k) {
            if (!(P[k] < PLPL) || !(P[k] > PLFC) || !snd_valid(T[k]) || !snd_valid(Z[k])) continue;
            low.push(P[k], Z[k], T[k]);
            if (!inserted && P[k] >= PLCL && k + 1 < N && PLCL > P[k + 1]) {
                inserted = true;
                if (PLCL > PLFC) low.push(PLCL, HLPL + HLCL, TLCL);
            }
        }
        low.push(PLFC, HLFC, TLFC);
        NEGAREA(PLCL, 0, 0, PLFC, HLFC, TLFC, O(TLPL, PLPL), thetas, low.p, low.z, low.t, 0,
                low.size(), CIN);
    }
    if (parts.mpl) MPL = EMPL(P, Z, T, N, thetas, PEQL, TEQL, HEQL, CAPE);
}

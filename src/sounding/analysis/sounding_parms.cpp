#include "sounding/analysis/sounding_parms.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/column_levels.h"
#include "sounding/analysis/helicity_driver.h"
#include "sounding/analysis/moisture_columns.h"
#include "sounding/analysis/stability_indices.h"
#include "sounding/analysis/updraft.h"
#include "sounding/analysis/wind_steps.h"
#include "sounding/params/access.h"
#include "sounding/params/reuse.h"
#include "sounding/params/thermo.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

constexpr float kNoValue = GMISS;
constexpr float kMsPerKnot = 0.5144f;

// The levels with a usable wind, speeds in m/s.
struct WindProfile {
    std::vector<float> p, spd, dir, z, u, v;
    int32_t k = 0;

    void build(ProfSpan P, ProfSpan D, ProfSpan S, ProfSpan Z, int32_t n) {
        for (auto* a : {&p, &spd, &dir, &z, &u, &v})
            a->resize(static_cast<std::size_t>(n));
        k = 0;
        for (int32_t i = 0; i < n; ++i) {
            const float d = D[i], s = S[i];
            if (!(d >= 0 && d <= 360 && s >= 0 && s <= 486) || !snd_valid(P[i])) continue;
            const float ms = s * kMsPerKnot;
            p[k] = P[i];
            spd[k] = ms;
            dir[k] = d;
            z[k] = Z[i];
            u[k] = -ms * std::sin(d * 0.0174533f);
            v[k] = -ms * std::cos(d * 0.0174533f);
            ++k;
        }
    }
    ProfSpan span(const std::vector<float>& a) const {
        return {a.data(), static_cast<std::size_t>(k)};
    }
};

// Temperature of the profile at p: the level's own, else linear in ln p
// between the levels around it; -9999 outside the profile.
float temperature_at(ProfSpan P, ProfSpan T, int32_t n, float p) {
    for (int32_t i = 0; i < n; ++i)
        if (P[i] == p) return T[i];
    for (int32_t i = 1; i < n; ++i) {
        if (P[i - 1] > p && p > P[i]) {
            if (!snd_valid(T[i - 1]) || !snd_valid(T[i])) return kSndMissing;
            const float f = std::log(P[i - 1] / p) / std::log(P[i - 1] / P[i]);
            return T[i - 1] + (T[i] - T[i - 1]) * f;
        }
    }
    return kSndMissing;
}

// The lifted index at p2 of the parcel (p0, t0, td0) as the sounding
// parameter library forms it: the sounding's virtual temperature there (of
// the profile in SNDBLK, the same) less the parcel's.
float library_lifted_index(float p0, float t0, float td0, float p2) {
    const float tve = I_VTMP(p2, 0);
    const float tvp = library_parcel_tv(p0, t0, td0, p2);
    return snd_valid(tve) && snd_valid(tvp) ? tve - tvp : kSndMissing;
}

} // namespace

void SOUNDINGPARMS(int16_t code, ProfSpan PRES, ProfSpan TEMP, ProfSpan DWPT, ProfSpan DRCT,
                   ProfSpan SPED, ProfSpan HGHT, int32_t N, SndSlots& s, std::span<float> bounds) {
    if (TRCFLG) trace((ListLine("SOUNDINGPARMS start ") << s[kTCCL] << s[kPCCL]).str());
    for (int slot = kPWATER; slot <= kSTP; ++slot)
        if (slot != kSCP1) s[slot] = kSndMissing;
    for (int slot = kBulkDir; slot <= kHelLeft2; ++slot)
        s[slot] = kSndMissing;
    for (int slot = kDCONVT; slot <= kEILTHKP; ++slot)
        s[slot] = kSndMissing;

    // The arrays may be shorter than the count the caller gives.
    for (ProfSpan a : {PRES, TEMP, DWPT, DRCT, SPED, HGHT})
        N = std::min(N, static_cast<int32_t>(a.size()));
    if (N < 5) {
        runlog::line("Not enough pressure levels for analysis.");
        return;
    }
    float zsfc = HGHT[0];
    // The storm motions, the composites and the inflow layer lift the same
    // parcels of SNDBLK's profile: once each.
    const snd::SoundingReuse reuse;

    // Work space, filled before it is read: needs no reset.
    static thread_local WindProfile w;
    w.build(PRES, DRCT, SPED, HGHT, N);
    int32_t k = w.k;
    const ProfSpan WP = w.span(w.p), WU = w.span(w.u), WV = w.span(w.v), WZ = w.span(w.z);
    float shear04 = kSndMissing;
    if (k >= 2) {
        SOUNDINGCORFIDI(zsfc, WP, WU, WV, k, s[kCorfidiDir], s[kCorfidiSpd]);
        SOUNDINGHLCYBRS(
            code, zsfc, w.p.data(), w.u.data(), w.v.data(), w.z.data(), k, s[kMeanSpd], s[kMeanDir],
            s[kBulkSpd], s[kBulkDir], s[kShear12], s[kBulkMag], s[kRightDir], s[kRightSpd],
            s[kLeftDir], s[kLeftSpd], s[kCPOS], s[kCNEG], s[kCapeShear], s[kSlot70], s[kEHINDX],
            s[kVGP], s[kSCP], s[kSCP1], s[kHLCL], s[kSTP], s[kSTP1], s[kSTP2], s[kSTP3], s[kSTP4],
            s[kSTP5], s[kSTP6], s[kHelRight], s[kHelLeft], s[kHelRight2], s[kHelLeft2], s[kEILBH],
            s[kEILTH], s[kEILTHKH], s[kEILBP], s[kEILTP], s[kEILTHKP], s[kEILB], s[kEILT]);
        SOUNDINGTHWIND(zsfc, 3, 0, WZ, WU, WV, k, s[kThw03Dir], s[kThw03Spd]);
        SOUNDINGTHWIND(zsfc, 6, 3, WZ, WU, WV, k, s[kThw36Dir], s[kThw36Spd]);
        SOUNDINGTHWIND(zsfc, 12, 6, WZ, WU, WV, k, s[kThw612Dir], s[kThw612Spd]);
        SOUNDINGSHEAR(zsfc, 4, 0, WZ, WU, WV, k, shear04);
    }

    // The thermodynamic steps read the levels with a temperature, with or
    // without a wind (a report's wind-only levels have none).
    // Work space, filled before it is read: needs no reset.
    static thread_local SndProf th;
    temperature_levels(PRES, HGHT, TEMP, DWPT, DRCT, SPED, N, th);
    N = th.n;
    if (N < 5) {
        runlog::line("Not enough pressure levels for analysis.");
        return;
    }
    const ProfSpan P = th.pres, T = th.temp, Z = th.hght;
    // Work space, filled before it is read: needs no reset.
    static thread_local std::vector<float> td, work;
    td = th.dwpt;
    s[kPWATER] = PRECPW(td, P, N);

    float w_ccl = 0;
    const float pccl = PRESCCL(s[kPLPL], P, T, td, w_ccl, N);
    s[kCONVT] = CT(w_ccl, pccl, P);
    const float cape = s[kCPOS], plfc = s[kPLFC], peql = s[kPEQL];
    if (cape > -1 && snd_valid(plfc)) s[kDCONVT] = CT(w_ccl, plfc, P);
    if (!(s[kDCONVT] > 0)) s[kDCONVT] = kNoValue;
    SOUNDINGDEFICIT(P, Z, T, s[kCONVT], N, s[kENERGY]);

    float p_li = IStringToReal(LIXLVL.view());
    if (p_li == 0) p_li = 500;
    const float t_env = temperature_at(P, T, N, p_li);
    // A parcel that starts at or above the index's pressure never passes
    // it: no lifted index (a most-unstable parcel high over high ground).
    const bool lifted_index = snd_valid(t_env) && snd_valid(s[kPLPL]) && s[kPLPL] > p_li &&
                              snd_valid(s[kTLPL]) && snd_valid(s[kDLPL]);
    // The lifted index is the sounding library's (the one the reference
    // libraries share); the Showalter index lifts without the virtual
    // correction, as it is defined (SOUNDINGSHOWAL).
    if (lifted_index) s[kLFTDX] = library_lifted_index(s[kPLPL], s[kTLPL], s[kDLPL], p_li);

    s[kHAILSZ] = s[kDENBUOY] = s[kVVMAX] = s[kVGP] = 0;
    work.assign(static_cast<std::size_t>(N), 0.0f);
    float density = 0;
    SOUNDINGVVEL(peql, P, Z, T, td, s[kPLPL], s[kTLPL], s[kDLPL], N, work, s[kVVMAX], density);
    SOUNDINGHAILSIZ(s[kVVMAX], density, s[kHAILSZ]);
    if (cape >= 1 && snd_valid(cape)) {
        // The buoyant layer ends at the equilibrium level, or at the top of
        // the profile when the parcel has none.
        const float p_top = snd_valid(peql) && peql > 0 ? peql : P[N - 1];
        s[kDENBUOY] = snd_valid(plfc) && plfc > p_top ? cape / (plfc - p_top) : kSndMissing;
        s[kVGP] = !is_snd_missing(shear04) ? std::sqrt(cape) * shear04 : kSndMissing;
    }

    work.assign(static_cast<std::size_t>(N), 0.0f);
    SOUNDINGDVALUE(zsfc, Z, T, td, N, bounds, work);
    SOUNDINGFRZLEV(zsfc, P, Z, T, N, s[kFrzPres], s[kFrzHght]);
    SOUNDINGTOTALS(P, T, td, N, s[kTOTL], s[kCTOT], s[kVTOT]);
    if (k >= 2) SOUNDINGSWEAT(P, T, td, N, WP, WU, WV, k, s[kSWET]);
    SOUNDINGSHOWAL(P, T, td, N, s[kSHOW]);
    SOUNDINGK(P, T, td, N, s[kKINX]);

    if (is_snd_missing(s[kMeanSpd])) {
        s[kMeanSpd] = 99;
        s[kMeanDir] = 999;
    }
    // A profile of contradictory values (levels of one height at two
    // pressures, values that are no numbers) leaves no NaN behind: a result
    // that could not be formed is missing.
    for (int slot = kPWATER; slot < kSndSlots; ++slot)
        if (!std::isfinite(s[slot])) s[slot] = kSndMissing;
    for (float& b : bounds)
        if (!std::isfinite(b)) b = kSndMissing;
    if (TRCFLG) trace("SOUNDINGPARMS ends ");
}

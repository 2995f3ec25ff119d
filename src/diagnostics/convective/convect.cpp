#include "diagnostics/convective/convect.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "sounding/analysis/areas.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/parcel_levels.h"
#include "sounding/analysis/parcel_start.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/units.h"
#include "sounding/params/composites.h"
#include "sounding/params/dcape.h"
#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/records.h"

namespace nimbo {

namespace {

// A level the searches found: neither the sounding's nor a grid's missing
// value, and a real pressure.
bool found(float p) {
    return p > 0.0f && p < kOperatorMissing;
}

// Height at a pressure in ln p; 0 for none or below ground.
float start_height(ProfSpan P, ProfSpan Z, int32_t n, float p) {
    const float h = HCOUNT(P, Z, n, p);
    return h < 0.0f ? 0.0f : h;
}

// Potential temperature (K) and saturated-adiabat temperature (K) of a
// level the analysis found.
void level_thetas(float t, float p, float& theta, float& thetas) {
    if (!found(p) || !snd_valid(t)) return;
    theta = THTA(t, p);
    thetas = TMCK(OS(t, p));
}

// The surface temperature the sounding needs to bring its parcel's LFC
// down to its LCL: T(1) raised by whole degrees, at most 30.
float forecast_convective_temperature(int16_t code, ProfSpan P, ProfSpan T, ProfSpan TD, int32_t n,
                                      int32_t il) {
    float p0 = 0, t0 = 0, td0 = 0, fourth = 0;
    LIFTST(P, T, TD, n, il, p0, t0, td0, fourth);
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> warmed;
    warmed.assign(T.begin(), T.begin() + n);
    const float t1 = warmed[0];
    float t = t1;
    for (int k = 1; k <= 30; ++k) {
        t = t1 + static_cast<float>(k);
        warmed[0] = t;
        int32_t sign = 0;
        float pl = 0, dz = 0, tl = 0, tdl = 0, ml = 0;
        TPZLCL(P, warmed, TD, n, t, td0, p0, sign, pl, dz, tl, tdl, ml);
        float plfc = 0, tlfc = 0, tdlfc = 0;
        if (found(pl)) FREECL(P, warmed, TD, n, pl, tl, tdl, plfc, tlfc, tdlfc, code);
        if (found(pl) && found(plfc) && whole_hpa(plfc) == whole_hpa(pl)) break;
    }
    return t;
}

// A profile column's value at a level the ascent found, linear in ln p
// between the levels about it; -9999 when it is missing there.
float at_level(ProfSpan P, ProfSpan Y, int32_t n, float p) {
    for (int32_t k = 0; k + 1 < n; ++k) {
        if (!(P[k] >= p && p >= P[k + 1])) continue;
        if (!snd_valid(Y[k]) || !snd_valid(Y[k + 1])) return kSndMissing;
        return static_cast<float>(Y[k] + (Y[k + 1] - Y[k]) * std::log(P[k] / p) /
                                             std::log(P[k] / P[k + 1]));
    }
    return kSndMissing;
}

// SNDBLK holding the sounding of the analysis' arrays while the library
// lifts through it: the callers store the same sounding there (the views,
// the grids, the export); for any other, the arrays' pressure, height,
// temperature and dew point stand in for the lift's time.
class HeldSounding {
  public:
    HeldSounding(ProfSpan P, ProfSpan T, ProfSpan TD, ProfSpan Z, int32_t n) {
        bool same = SNDBLK.count == n && n <= kSndLevels;
        for (int32_t k = 0; same && k < n; ++k) {
            const SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(k)];
            same = l[0] == P[k] && l[1] == Z[k] && l[2] == T[k] && l[3] == TD[k];
        }
        if (same || n > kSndLevels) return;
        kept_levels_ = SNDBLK.levels;
        kept_count_ = SNDBLK.count;
        held_ = true;
        for (int32_t k = 0; k < n; ++k)
            SNDBLK.levels[static_cast<std::size_t>(k)] = {P[k],        Z[k],        T[k], TD[k],
                                                          kSndMissing, kSndMissing, 0,    0};
        SNDBLK.count = n;
    }
    ~HeldSounding() {
        if (!held_) return;
        SNDBLK.levels = kept_levels_;
        SNDBLK.count = kept_count_;
    }
    HeldSounding(const HeldSounding&) = delete;
    HeldSounding& operator=(const HeldSounding&) = delete;

  private:
    bool held_ = false;
    // Filled only when held: a column whose sounding SNDBLK holds already
    // (every grid column) does not clear these 16 KB.
    std::array<SndLevel, kSndLevels> kept_levels_;
    int32_t kept_count_ = 0;
};

// The sounding's downdraft CAPE, which the views show with the parcel.
float downdraft_cape() {
    float source = 0, t_down = 0;
    return DCAPE(source, t_down);
}

// The parcel record's values the analysis hands on: the partial CAPEs and
// the isotherm levels.
void record_values(const PclRec& rec, ConvectResults& r) {
    r[kRCape3km] = rec[snd::kPclCape3km];
    r[kRCape6km] = rec[snd::kPclCape6km];
    for (int k = 0; k < 4; ++k) {
        r[kRP0C + k] = rec[snd::kPclIsoPres + k];
        r[kRHgt0C + k] = rec[snd::kPclIsoHght + k];
    }
}

} // namespace

void convect_column(int16_t code, ProfSpan P, ProfSpan T, ProfSpan TD, ProfSpan Z, int32_t n,
                    int32_t il, ConvectResults& r, DiagnosticStatus& status, ConvectNeeds needs) {
    r.fill(GMISS);
    status = kNoFailure;
    const ConvectStop stop = convect_stop(code);

    // The parcel's start.
    LIFTST(P, T, TD, n, il, r[kRPlpl], r[kRTlpl], r[kRDlpl], r[kRThetaS]);
    const bool start = found(r[kRPlpl]) && snd_valid(r[kRTlpl]);
    if (start) {
        r[kRHlpl] = start_height(P, Z, n, r[kRPlpl]);
        level_thetas(r[kRTlpl], r[kRPlpl], r[kRThlp], r[kRTelp]);
        if (snd_valid(r[kRDlpl])) r[kRMixr] = AMIXR(r[kRDlpl], r[kRPlpl]);
    }
    if (stop == ConvectStop::kStart) return;

    // The lifting condensation level.
    r[kRPlcl] = r[kRTlcl] = r[kRMlcl] = r[kRDlcl] = kSndMissing;
    float rise = GMISS;
    int32_t sign = r[kRTlpl] > 0.0f ? 1 : -1;
    TPZLCL(P, T, TD, n, r[kRTlpl], r[kRDlpl], r[kRPlpl], sign, r[kRPlcl], rise, r[kRTlcl],
           r[kRDlcl], r[kRMlcl]);
    if (!(r[kRPlcl] > 0.0f)) {
        r[kRTlcl] = GMISS;
    } else {
        // Its height above the start is the column's own at the two
        // pressures, in ln p as every level's the analysis finds; the dry
        // ascent's rise only where the column gives no height there.
        const float z_lcl = at_level(P, Z, n, r[kRPlcl]), z_start = at_level(P, Z, n, r[kRPlpl]);
        r[kRHlcl] = snd_valid(z_lcl) && snd_valid(z_start) ? z_lcl - z_start : rise;
        level_thetas(r[kRTlcl], r[kRPlcl], r[kRThlc], r[kRTelc]);
        if (stop == ConvectStop::kLcl) return;

        // The convective condensation level.
        if (needs.ccl) {
            CCLPAR(r[kRPlpl], P, Z, T, TD, n, r[kRPccl], r[kRTccl], r[kRHccl]);
            level_thetas(r[kRTccl], r[kRPccl], r[kRThcc], r[kRTecc]);
        }
        if (stop == ConvectStop::kCcl) return;
    }

    // The ascent: the sounding library lifts the start through SNDBLK (the
    // air temperature, the buoyancy of virtual temperatures): the level of
    // free convection, the top of the buoyant layer and the energies are
    // one lift's, whatever asks for them. A grid's CAPE and CIN alone take
    // the lift without its level searches.
    const HeldSounding held(P, T, TD, Z, n);
    const bool energies_only = (code == 1 || code == -1) && !needs.fcst_temp;
    PclRec& rec = SNDBLK.pclrec;
    float cape = kSndMissing, cin = kSndMissing;
    bool lfc = false;
    if (start && snd_valid(r[kRDlpl])) {
        if (energies_only) {
            snd::lift_energies(r[kRPlpl], r[kRTlpl], r[kRDlpl],
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), cape, cin, &lfc);
        } else {
            float bottom = -1, top = -1, p0 = r[kRPlpl], t0 = r[kRTlpl], td0 = r[kRDlpl];
            cape = PARCEL(bottom, top, p0, t0, td0, rec);
            cin = rec[snd::kPclCin];
            r[kRPlfc] = rec[snd::kPclLfcPres];
            lfc = found(r[kRPlfc]);
        }
    }
    // No free convection: no buoyant layer, or no level of free convection
    // (a positive area the lift's search for the LFC does not find, as in
    // a layer of a few hPa buoyant only at its top).
    if (!(cape > 0.0f) || !lfc) {
        for (int k :
             {kRPlfc, kRTlfc, kRDlfc, kRPeql, kRTeql, kRFcstConvT, kRTdifLclLfc, kRTdifCclLfc})
            r[k] = GMISS;
        r[kRCape] = -1.0f;
        r[kRCin] = 1.0f;
        r[kRDcape] = 1.0f;
        status = kNoFreeConvection;
        if (!energies_only && code >= 31 && code <= 75) record_values(rec, r);
        if (code == 31) r[kRDcape] = downdraft_cape();
        return;
    }
    if (energies_only) {
        r[kRCape] = cape;
        r[kRCin] = cin;
        return;
    }

    // The level of free convection.
    r[kRTlfc] = at_level(P, T, n, r[kRPlfc]);
    r[kRDlfc] = at_level(P, TD, n, r[kRPlfc]);
    r[kRHlfc] = HCOUNT(P, Z, n, r[kRPlfc]);
    level_thetas(r[kRTlfc], r[kRPlfc], r[kRThlf], r[kRTelf]);
    r[kRTdifLclLfc] = r[kRTlcl] - r[kRTlfc];
    r[kRTdifCclLfc] = r[kRTccl] - r[kRTlfc];
    // Only for an LFC above the LCL's whole hPa.
    if (needs.fcst_temp && found(r[kRPlcl]) && whole_hpa(r[kRPlfc]) < whole_hpa(r[kRPlcl]))
        r[kRFcstConvT] = forecast_convective_temperature(code, P, T, TD, n, il);
    if (stop == ConvectStop::kLfc) return;

    // The equilibrium level: the top of the buoyant layer.
    r[kRPeql] = found(rec[snd::kPclElPres]) ? rec[snd::kPclElPres] : kSndMissing;
    if (found(r[kRPeql])) {
        r[kRTeql] = at_level(P, T, n, r[kRPeql]);
        r[kRDeql] = at_level(P, TD, n, r[kRPeql]);
        r[kRHeql] = HCOUNT(P, Z, n, r[kRPeql]);
    } else {
        r[kRHeql] = kSndMissing;
    }
    if (stop == ConvectStop::kEl) return;
    r[kRCape] = cape;
    r[kRCin] = cin;
    if (found(rec[snd::kPclMplPres])) r[kRMpl] = HCOUNT(P, Z, n, rec[snd::kPclMplPres]);

    if (code >= 31 && code <= 75) record_values(rec, r);
    if (code == 31) r[kRDcape] = downdraft_cape();
    if (code == 32) {
        CB_SIGTOR();
        r[kRDcape] = SNDBLK.pclrec[snd::kPclDcape];
    }
}

} // namespace nimbo

void CALCCONVECT(int16_t code, int32_t, nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD,
                 nimbo::ProfSpan Z, int32_t N, int32_t IL, nimbo::ConvectResults& R,
                 nimbo::DiagnosticStatus& status) {
    nimbo::runlog::line((nimbo::ListLine("CALCCONVECT: # OF LEVELS = ") << N).str());
    nimbo::convect_column(code, P, T, TD, Z, N, IL, R, status);
}

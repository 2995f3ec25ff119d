#include "diagnostics/convective/convect.h"

#include <vector>

#include "core/format/fortran_format.h"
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
#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/records.h"

namespace nimbo {

namespace {

constexpr float kMissing = 9.9E31f;

// A level the searches found: neither the sounding's nor a grid's missing
// value, and a real pressure.
bool found(float p) {
    return p > 0.0f && p < 1.0E30f;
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

// The library's parcel of the parcel setting lifted through SNDBLK: CAPE,
// CIN, the partial CAPEs and the isotherm levels.
void library_parcel(ConvectResults& r) {
    const int16_t kind = static_cast<int16_t>(PCLBLK.parcel);
    DEFINE_PARCEL(kind, kind == 2 ? 100.0f : 400.0f);
    LplVals& l = SNDBLK.lplvals;
    float bottom = -1, top = -1;
    PclRec& rec = SNDBLK.pclrec;
    r[kRCape] = PARCEL(bottom, top, l.pres, l.temp, l.dwpt, rec);
    r[kRCin] = rec[snd::kPclCin];
    r[kRCape3km] = rec[snd::kPclCape3km];
    r[kRCape6km] = rec[snd::kPclCape6km];
    for (int k = 0; k < 4; ++k) {
        r[kRP0C + k] = rec[snd::kPclIsoPres + k];
        r[kRHgt0C + k] = rec[snd::kPclIsoHght + k];
    }
}

} // namespace

void convect_column(int16_t code, ProfSpan P, ProfSpan T, ProfSpan TD, ProfSpan Z, int32_t n,
                    int32_t il, ConvectResults& r, int32_t& status, ConvectNeeds needs) {
    r.fill(kMissing);
    status = 0;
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
    float rise = kMissing;
    int32_t sign = r[kRTlpl] > 0.0f ? 1 : -1;
    TPZLCL(P, T, TD, n, r[kRTlpl], r[kRDlpl], r[kRPlpl], sign, r[kRPlcl], rise, r[kRTlcl],
           r[kRDlcl], r[kRMlcl]);
    if (!(r[kRPlcl] > 0.0f)) {
        r[kRTlcl] = kMissing;
    } else {
        r[kRHlcl] = rise;
        level_thetas(r[kRTlcl], r[kRPlcl], r[kRThlc], r[kRTelc]);
        if (stop == ConvectStop::kLcl) return;

        // The convective condensation level.
        if (needs.ccl) {
            CCLPAR(r[kRPlpl], P, Z, T, TD, n, r[kRPccl], r[kRTccl], r[kRHccl]);
            level_thetas(r[kRTccl], r[kRPccl], r[kRThcc], r[kRTecc]);
        }
        if (stop == ConvectStop::kCcl) return;

        // The level of free convection.
        FREECL(P, T, TD, n, r[kRPlcl], r[kRTlcl], r[kRDlcl], r[kRPlfc], r[kRTlfc], r[kRDlfc], code);
        // Only for an LFC above the LCL's whole hPa: the search steps by
        // whole hPa, so an LFC at the LCL lies up to 1 hPa above it.
        if (needs.fcst_temp && found(r[kRPlfc]) && whole_hpa(r[kRPlfc]) < whole_hpa(r[kRPlcl]))
            r[kRFcstConvT] = forecast_convective_temperature(code, P, T, TD, n, il);
    }

    if (!found(r[kRPlfc])) {
        for (int k :
             {kRPlfc, kRTlfc, kRDlfc, kRPeql, kRTeql, kRFcstConvT, kRTdifLclLfc, kRTdifCclLfc})
            r[k] = kMissing;
        r[kRCape] = -1.0f;
        r[kRCin] = 1.0f;
        r[kRDcape] = 1.0f;
        status = 1;
        return;
    }
    r[kRTdifLclLfc] = r[kRTlcl] - r[kRTlfc];
    r[kRTdifCclLfc] = r[kRTccl] - r[kRTlfc];
    r[kRHlfc] = HCOUNT(P, Z, n, r[kRPlfc]);
    level_thetas(r[kRTlfc], r[kRPlfc], r[kRThlf], r[kRTelf]);
    if (stop == ConvectStop::kLfc) return;

    // The equilibrium level, then the areas.
    EQLEV(P, T, TD, n, r[kRPlcl], r[kRTlcl], r[kRPlfc], r[kRTlfc], r[kRPeql], r[kRTeql], r[kRDeql]);
    r[kRHeql] = found(r[kRPeql]) ? HCOUNT(P, Z, n, r[kRPeql]) : kSndMissing;
    if (stop == ConvectStop::kEl) return;
    energy_parts(r[kRPlpl], r[kRTlpl], r[kRHlpl], r[kRPlcl], r[kRTlcl], r[kRHlcl], r[kRPlfc],
                 r[kRPeql], r[kRTlfc], r[kRTeql], r[kRHlfc], r[kRHeql], P, T, Z, n, r[kRCape],
                 r[kRCin], r[kRMpl], needs.energy);

    if (code >= 31 && code <= 75) library_parcel(r);
    if (code == 32) {
        CB_SIGTOR();
        r[kRDcape] = SNDBLK.pclrec[snd::kPclDcape];
    }
}

} // namespace nimbo

void CALCCONVECT(int16_t code, int32_t, nimbo::ProfSpan P, nimbo::ProfSpan T, nimbo::ProfSpan TD,
                 nimbo::ProfSpan Z, int32_t N, int32_t IL, nimbo::ConvectResults& R,
                 int32_t& status) {
    nimbo::runlog::line((nimbo::ListLine("CALCCONVECT: # OF LEVELS = ") << N).str());
    nimbo::convect_column(code, P, T, TD, Z, N, IL, R, status);
}

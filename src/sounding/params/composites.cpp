#include "sounding/params/composites.h"

#include <algorithm>

#include "core/format/fortran_format.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/params/access.h"
#include "sounding/params/composite_terms.h"
#include "sounding/params/dcape.h"
#include "sounding/params/define.h"
#include "sounding/params/parcel.h"
#include "sounding/params/storm.h"
#include "sounding/params/trace.h"
#include "sounding/params/winds.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

// Gives the parcel definition in force back when the composite ends.
class KeptParcel {
  public:
    KeptParcel() : kept_(SNDBLK.lplvals) {}
    ~KeptParcel() { SNDBLK.lplvals = kept_; }
    KeptParcel(const KeptParcel&) = delete;
    KeptParcel& operator=(const KeptParcel&) = delete;

  private:
    nimbo::LplVals kept_;
};

// Lifts the parcel in force into PCLREC and returns that record.
const nimbo::PclRec& lift() {
    nimbo::LplVals& l = SNDBLK.lplvals;
    float b = -1, t = -1;
    PARCEL(b, t, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
    return SNDBLK.pclrec;
}

const nimbo::PclRec& define_and_lift(int16_t code, float layer) {
    DEFINE_PARCEL(code, layer);
    return lift();
}

// Height above ground of a pressure, and the pressure of such a height.
float height_of(float p) {
    return AGL(I_HGHT(p, 0));
}
float pressure_of(float h) {
    return I_PRES(MSL(h));
}

float surface_pressure() {
    return SNDBLK.levels[static_cast<std::size_t>(SFC())][kPres];
}

// Magnitude (knots) of the bulk wind difference between two pressures.
float shear(float bottom, float top) {
    float du, dv, dir, mag;
    WIND_SHEAR(bottom, top, du, dv, dir, mag);
    return mag;
}

float helicity(float lower, float upper, float storm_dir, float storm_spd) {
    float positive, negative;
    return HELICITY(lower, upper, storm_dir, storm_spd, positive, negative);
}

// The ingredients of the effective-layer composites.
struct Effective {
    float cape, cin, lcl; // of the current parcel (LCL m above ground)
    float shear;          // knots
    float helicity;       // m²/s²
};

Effective effective(float storm_dir, float storm_spd) {
    Effective e{};
    const nimbo::PclRec r = lift();
    e.cape = r[kPclCape];
    e.cin = r[kPclCin];
    e.lcl = height_of(r[kPclLclPres]);
    // The largest shear from the parcel's start to 40, 50 and 60 % of its
    // depth; the lowest 6 km without an equilibrium level.
    e.shear = kMissing;
    if (QC(r[kPclElPres])) {
        const float hb = height_of(r[kPclStartPres]);
        const float depth = height_of(r[kPclElPres]) - hb;
        for (const float f : {0.4f, 0.5f, 0.6f})
            e.shear = std::max(e.shear, shear(r[kPclStartPres], pressure_of(hb + f * depth)));
    }
    if (e.shear < 0.0f) e.shear = shear(pressure_of(0.0f), pressure_of(6000.0f));
    float pb, pt, hb, ht, dp, dh;
    EFFECTIVE_INFLOW_LAYER(100.0f, -250.0f, pb, pt, hb, ht, dp, dh);
    e.helicity = helicity(height_of(pb), height_of(pt), storm_dir, storm_spd);
    return e;
}

// The effective-layer tornado composite, with the CIN term or without.
float effective_tornado(float storm_dir, float storm_spd, bool with_cin) {
    const Effective e = effective(storm_dir, storm_spd);
    if (!QC(e.cape)) return kMissing;
    if (with_cin) nimbo::SNDDBG = false;
    return tornado_composite(e.cape, 1500.0f, e.lcl, e.shear,
                             e.helicity < -9998.0f ? 0.0f : e.helicity,
                             with_cin ? cin_term(e.cin) : 1.0f);
}

} // namespace

float FSCP(float storm_dir, float storm_spd, float& helicity) {
    qx_trace("scp", "start ", storm_dir, storm_spd);
    const KeptParcel kept;
    const Effective e = effective(storm_dir, storm_spd);
    helicity = e.helicity >= -998.0f ? e.helicity : 0.0f;
    const float result = supercell_composite(e.cape, e.shear, helicity);
    qx_trace("scp", "end ", result);
    return result;
}

float SIGTORN(float storm_dir, float storm_spd) {
    qx_trace("sigtorn", "start ", storm_dir, storm_spd);
    const KeptParcel kept;
    const float result = effective_tornado(storm_dir, storm_spd, false);
    qx_trace("sigtorn", "end ", result);
    return result;
}

float SIGTORN_CIN(float storm_dir, float storm_spd) {
    qx_trace("sigtorn_cin", "start ", storm_dir, storm_spd);
    const KeptParcel kept;
    const float result = effective_tornado(storm_dir, storm_spd, true);
    qx_trace("sigtorn_cin", "end ", result);
    return result;
}

float SIGTORN_FIXED(float storm_dir, float storm_spd) {
    qx_trace("sigtorn_fixed", "start ", storm_dir, storm_spd);
    float result;
    {
        const KeptParcel kept;
        nimbo::SNDDBG = false;
        const nimbo::PclRec& r = define_and_lift(1, 0.0f);
        const float cape = std::max(r[kPclCape], 0.0f);
        const float lcl = height_of(r[kPclLclPres]);
        const float s = shear(surface_pressure(), pressure_of(6000.0f));
        const float h = std::max(helicity(0.0f, 1000.0f, storm_dir, storm_spd), 0.0f);
        result = tornado_composite(cape, 1500.0f, lcl, s, h);
    }
    nimbo::SNDDBG = false;
    qx_trace("sigtorn_fixed", "end ", result);
    return result;
}

float SIGTORN_TC(float storm_dir, float storm_spd) {
    qx_trace("sigtorn_tc", "start ", storm_dir, storm_spd);
    const KeptParcel kept;
    const nimbo::PclRec& r = define_and_lift(2, 100.0f);
    const float cape = r[kPclCape];
    const float lcl = height_of(r[kPclLclPres]);
    const float s = shear(surface_pressure(), pressure_of(3000.0f));
    const float h = helicity(0.0f, 1000.0f, storm_dir, storm_spd);
    const float result = tc_composite(cape, s, h, lcl);
    qx_trace("sigtorn_tc", "end ", result);
    return result;
}

float SIGTORN_TEST(float storm_dir, float storm_spd) {
    qx_trace("sigtorn_test", "start ", storm_dir, storm_spd);
    const KeptParcel kept;
    const nimbo::PclRec& mu = define_and_lift(0, 400.0f);
    const float mu_cape = mu[kPclCape];
    const float he = height_of(mu[kPclElPres]);
    const float start = mu[kPclStartPres];
    nimbo::SNDDBG = false;
    float result = kMissing;
    if (SNDBLK.lplvals.flag != -9999) {
        // From 500 m below the parcel's start (the surface at most) to 6000 m
        // above that.
        float pb = I_PRES(I_HGHT(start, 0) - 500.0f);
        if (!QC(pb)) pb = surface_pressure();
        const float pt = I_PRES(I_HGHT(pb, 0) + 6000.0f);
        const float hb = height_of(pb);
        float s = shear(pb, pressure_of(hb + 0.5f * (he - hb)));
        if (mu_cape >= 100.0f && he < 0.0f) s = shear(pressure_of(0.0f), pressure_of(6000.0f));
        float h = helicity(hb, height_of(pt), storm_dir, storm_spd);
        if (h < -9998.0f) h = 0.0f;

        nimbo::SNDDBG = false;
        const nimbo::PclRec& ml = define_and_lift(2, 100.0f);
        const float cape6 = QC(ml[kPclCape6km]) ? ml[kPclCape6km] : 0.0f;
        const float lcl = height_of(ml[kPclLclPres]);
        // Nothing for a base above the ground.
        result = hb > 0.0f ? 0.0f : tornado_composite(cape6, 500.0f, lcl, s, h);
    }
    qx_trace("sigtorn_test", "end ", result);
    return result;
}

float CB_SIGTOR() {
    qx_trace("CB_sigtor", "start ");
    float cape, lcl;
    {
        const KeptParcel kept;
        const nimbo::PclRec& r = define_and_lift(2, 100.0f);
        cape = r[kPclCape];
        lcl = height_of(r[kPclLclPres]);
    }
    const float psfc = surface_pressure();
    const float s6 = shear(psfc, pressure_of(6000.0f));
    const float s1 = shear(psfc, pressure_of(1000.0f));
    const float shr6 = QC(s6) ? s6 * 0.514f : kMissing;
    const float shr1 = QC(s1) ? s1 * 0.514f : kMissing;
    float source, t_down;
    const float dcape = DCAPE(source, t_down);
    SNDBLK.pclrec[kPclDcape] = dcape;
    if (nimbo::TRCFLG && nimbo::SNDDBG)
        nimbo::runlog::line((nimbo::ListLine("QX-CB_sigtor: cape,shr6,shr1,dcapeval,lclh = ")
                             << cape << shr6 << shr1 << dcape << lcl)
                                .str());
    const float result = cb_composite(cape, shr6, shr1, dcape, lcl);
    qx_trace("CB_sigtor", "end ", result);
    return result;
}

float EHI(float cape, float helicity) {
    qx_trace("ehi", "start ", cape, helicity);
    const float result = QC(cape) && QC(helicity) ? cape * helicity / 160000.0f : kMissing;
    qx_trace("ehi", "end ", result);
    return result;
}

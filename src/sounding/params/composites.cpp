#include "sounding/params/composites.h"

#include <algorithm>
#include <string_view>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/params/access.h"
#include "sounding/params/composite_terms.h"
#include "sounding/params/dcape.h"
#include "sounding/params/define.h"
#include "sounding/params/lift.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/reuse.h"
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

// Height above ground of a pressure, and the pressure of such a height.
float height_of(float p) {
    return height_above_ground(p);
}
float pressure_of(float h) {
    return pressure_above_ground(h);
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
    const nimbo::PclRec r = lift_parcel();
    e.cape = r[kPclCape];
    e.cin = r[kPclCin];
    e.lcl = height_of(r[kPclLclPres]);
    // The largest shear from the parcel's start to 40, 50 and 60 % of its
    // depth; the lowest 6 km without an equilibrium level.
    e.shear = kSndMissing;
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

// The effective-layer tornado composite, with the CIN term or without: of
// the 100 hPa mixed-layer parcel, as the composite is published, whatever
// parcel is in force.
float effective_tornado(float storm_dir, float storm_spd, bool with_cin) {
    DEFINE_PARCEL(2, 100.0f);
    const Effective e = effective(storm_dir, storm_spd);
    if (!QC(e.cape)) return kSndMissing;
    if (with_cin) nimbo::SNDDBG = false;
    return tornado_composite(e.cape, 1500.0f, e.lcl, e.shear,
                             nimbo::is_snd_missing(e.helicity) ? 0.0f : e.helicity,
                             with_cin ? cin_term(e.cin) : 1.0f);
}

// The effective-layer tornado composite with the CIN term as it is
// published: the 100 hPa mixed-layer parcel's CAPE / 1500 J/kg, LCL term
// and CIN term, the effective helicity / 150 m2/s2, and the effective bulk
// wind difference, from the base of the effective inflow layer to half the
// most unstable parcel's equilibrium level height, over 20 m/s (0 below 12.5
// m/s, 1.5 above 30 m/s); 0 without an effective inflow layer or where its
// base lies above the ground, -9999 where the most unstable parcel has no
// equilibrium level.
float published_effective_tornado(float storm_dir, float storm_spd) {
    constexpr float kKnot = 0.514444f; // m/s
    float pb, pt, hb, ht, dp, dh;
    EFFECTIVE_INFLOW_LAYER(100.0f, -250.0f, pb, pt, hb, ht, dp, dh);
    const nimbo::PclRec mu = define_and_lift(0, 300.0f);
    if (!QC(mu[kPclElPres])) return kSndMissing;
    if (!QC(pb) || !QC(pt) || height_of(pb) > 0.0f) return 0.0f;
    const float top = pressure_of(0.5f * height_of(mu[kPclElPres]));
    const float ebwd = QC(top) && top < pb ? shear(pb, top) * kKnot : 0.0f;
    const float shear_term = ebwd < 12.5f ? 0.0f : ebwd > 30.0f ? 1.5f : ebwd / 20.0f;
    const float esrh = helicity(height_of(pb), height_of(pt), storm_dir, storm_spd);
    nimbo::SNDDBG = false;
    const nimbo::PclRec ml = define_and_lift(2, 100.0f);
    if (!QC(ml[kPclCape]) || !QC(esrh)) return 0.0f;
    const float cape = std::max(ml[kPclCape], 0.0f);
    return std::max(0.0f, cape / 1500.0f * lcl_term(height_of(ml[kPclLclPres])) * shear_term *
                              (esrh / 150.0f) * cin_term(ml[kPclCin]));
}

// A composite's trace lines around `body`, the parcel definition in force
// given back afterwards.
template <class Body>
float composite(std::string_view name, float storm_dir, float storm_spd, Body body) {
    qx_trace(name, "start ", storm_dir, storm_spd);
    float result;
    {
        const KeptParcel kept;
        result = body();
    }
    qx_trace(name, "end ", result);
    return result;
}

} // namespace

float FSCP(float storm_dir, float storm_spd, float& helicity) {
    return composite("scp", storm_dir, storm_spd, [&] {
        // The most unstable parcel's CAPE, as the composite is published.
        DEFINE_PARCEL(0, 300.0f);
        const Effective e = effective(storm_dir, storm_spd);
        helicity = nimbo::snd_valid(e.helicity) ? e.helicity : 0.0f;
        return supercell_composite(e.cape, e.shear, helicity);
    });
}

float SIGTORN(float storm_dir, float storm_spd) {
    return composite("sigtorn", storm_dir, storm_spd,
                     [&] { return effective_tornado(storm_dir, storm_spd, false); });
}

float SIGTORN_CIN(float storm_dir, float storm_spd) {
    return composite("sigtorn_cin", storm_dir, storm_spd,
                     [&] { return published_effective_tornado(storm_dir, storm_spd); });
}

float SIGTORN_FIXED(float storm_dir, float storm_spd) {
    const float result = composite("sigtorn_fixed", storm_dir, storm_spd, [&] {
        nimbo::SNDDBG = false;
        const nimbo::PclRec& r = define_and_lift(1, 0.0f);
        const float cape = std::max(r[kPclCape], 0.0f);
        const float lcl = height_of(r[kPclLclPres]);
        const float s = shear(surface_pressure(), pressure_of(6000.0f));
        const float h = std::max(helicity(0.0f, 1000.0f, storm_dir, storm_spd), 0.0f);
        return tornado_composite(cape, 1500.0f, lcl, s, h);
    });
    nimbo::SNDDBG = false;
    return result;
}

float SIGTORN_TC(float storm_dir, float storm_spd) {
    return composite("sigtorn_tc", storm_dir, storm_spd, [&] {
        const nimbo::PclRec& r = define_and_lift(2, 100.0f);
        const float cape = r[kPclCape];
        const float lcl = height_of(r[kPclLclPres]);
        const float s = shear(surface_pressure(), pressure_of(3000.0f));
        return tc_composite(cape, s, helicity(0.0f, 1000.0f, storm_dir, storm_spd), lcl);
    });
}

float SIGTORN_TEST(float storm_dir, float storm_spd) {
    return composite("sigtorn_test", storm_dir, storm_spd, [&] {
        const nimbo::PclRec& mu = define_and_lift(0, 400.0f);
        const float mu_cape = mu[kPclCape];
        const float he = height_of(mu[kPclElPres]);
        const float start = mu[kPclStartPres];
        nimbo::SNDDBG = false;
        if (SNDBLK.lplvals.flag == nimbo::kNoParcel) return kSndMissing;
        // From 500 m below the parcel's start (the surface at most) to 6000 m
        // above that.
        float pb = I_PRES(I_HGHT(start, 0) - 500.0f);
        if (!QC(pb)) pb = surface_pressure();
        const float pt = I_PRES(I_HGHT(pb, 0) + 6000.0f);
        const float hb = height_of(pb);
        float s = shear(pb, pressure_of(hb + 0.5f * (he - hb)));
        if (mu_cape >= 100.0f && he < 0.0f) s = shear(pressure_of(0.0f), pressure_of(6000.0f));
        float h = helicity(hb, height_of(pt), storm_dir, storm_spd);
        if (nimbo::is_snd_missing(h)) h = 0.0f;

        nimbo::SNDDBG = false;
        const nimbo::PclRec& ml = define_and_lift(2, 100.0f);
        const float cape6 = QC(ml[kPclCape6km]) ? ml[kPclCape6km] : 0.0f;
        const float lcl = height_of(ml[kPclLclPres]);
        // Nothing for a base above the ground.
        return hb > 0.0f ? 0.0f : tornado_composite(cape6, 500.0f, lcl, s, h);
    });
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
    const float shr6 = QC(s6) ? s6 * 0.514f : kSndMissing;
    const float shr1 = QC(s1) ? s1 * 0.514f : kSndMissing;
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
    const float result = QC(cape) && QC(helicity) ? cape * helicity / 160000.0f : kSndMissing;
    qx_trace("ehi", "end ", result);
    return result;
}

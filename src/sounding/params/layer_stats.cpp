/*
 * Derives single figures, such as a convective temperature, a water depth or a moist-layer top,
 * from the sounding in SNDBLK. Apart from TOP_PRES, which reads the levels directly, the entry
 * points first ask have() for their columns and only then build a Profile, so absent data leaves
 * the preset -9999 in `out`. The convective temperatures rest on the mean low-level mixing ratio,
 * one by repeated lifts and the other by a search up the profile. ROGASH_QPF lifts one parcel and
 * passes its LFC to the integral that PRECIP_WATER also uses.
 */
#include "sounding/params/layer_stats.h"

#include <algorithm>
#include <cmath>

#include "core/grid/missing.h"
#include "sounding/params/access.h"
#include "sounding/params/define.h"
#include "sounding/params/layer_mean.h"
#include "sounding/params/parcel.h"
#include "sounding/params/profile.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"
#include "sounding/records.h"

using namespace nimbo::snd;

namespace {

bool have(std::initializer_list<Column> columns) {
    if (level_count() == 0) return false;
    for (Column c : columns)
        if (!column_present(c)) return false;
    return true;
}

// Dry descent of (t at p) to the surface pressure.
float brought_down(float t, float p, float psfc) {
    // Poisson's equation with an exponent of 2/7: 20 C at 900 hPa becomes about 29.0 C at 1000
    // hPa.
    return static_cast<float>((t + 273.15) * std::pow(psfc / static_cast<double>(p), 0.28571428) -
                              273.15);
}

// The dew point of the lowest 100 hPa's mean mixing ratio at pressure p.
float mean_layer_dewpoint(float p) {
    float w, bottom = -1.0f, top = -1.0f;
    MEAN_MIXRATIO(w, bottom, top);
    if (!QC(w) || !QC(p)) return kSndMissing;
    return TEMP_AT_MIXRAT(w, p);
}

// Callers take the return value as the CAPE and read CIN, LFC and EL from `scratch`, which the
// next lift into the same record overwrites.
float lift(float p, float t, float td, nimbo::PclRec& scratch) {
    float bottom = -1.0f, top = -1.0f;
    return PARCEL(bottom, top, p, t, td, scratch);
}

// Integrates the mixing ratio over pressure by trapezoids, so thick segments weigh more, unlike
// layer_mean. Defaults and shifted bounds are written back through `lower` and `upper`.
float precip_water(const Profile& profile, float& lower, float& upper) {
    const float psfc = profile.psfc();
    if (lower == -1.0f) lower = psfc;
    if (upper == -1.0f) upper = 400.0f;
    // From 400 the top tries 450, 500 and so on, and stops at 800 even without a dew point; the
    // missing closing value then makes the result -9999.
    while (!QC(profile.dwpt(upper)) && upper < 800.0f)
        upper += 50.0f;
    if (!QC(profile.temp(lower))) lower = psfc;
    auto w_at = [](float p, float td) { return QC(p) && QC(td) ? MIXRATIO(p, td) : kSndMissing; };
    float previous = w_at(lower, profile.dwpt(lower));
    const float closing = w_at(upper, profile.dwpt(upper));
    if (!QC(previous) || !QC(closing)) return kSndMissing;
    int first, last;
    inner_levels(profile, lower, upper, kDwpt, first, last);
    double sum = 0.0;
    float p_prev = lower;
    for (int i = first; i <= last; ++i) {
        const float p = profile.level_pres(i);
        const float w = w_at(p, profile.level_dwpt(i));
        // `previous` and `p_prev` stay put here, so the next segment spans the gap left by a level
        // without moisture.
        if (!QC(w)) continue;
        sum += (static_cast<double>(previous) + w) / 2.0 * (p_prev - p);
        previous = w;
        p_prev = p;
    }
    sum += (static_cast<double>(previous) + closing) / 2.0 * (p_prev - upper);
    // The factor turns g/kg times hPa into inches of water: a mean of 10 g/kg over 100 hPa gives
    // about 0.40.
    return static_cast<float>(sum * 0.00040173);
}

} // namespace

float MAX_TEMP(float& out, float& top) {
    qx_trace("max_temp", "start ", top);
    out = kSndMissing;
    if (have({kPres, kTemp})) {
        const Profile profile;
        const float psfc = profile.psfc();
        if (top == -1.0f) top = psfc - 100.0f;
        const float t = profile.temp(top);
        // The pressure ends up as a divisor in brought_down, and the default top is zero or less
        // when the surface pressure is 100 hPa or lower.
        if (QC(t) && QC(top) && top > 0.0f) out = brought_down(t + 2.0f, top, psfc);
    }
    qx_trace("max_temp", "end ", out);
    return out;
}

float CNVTV_TEMP(float& out, float& cin_limit) {
    qx_trace("cnvtv_temp", "start ", cin_limit);
    out = kSndMissing;
    if (cin_limit == -1.0f) cin_limit = -50.0f;
    if (have({kPres, kTemp, kDwpt})) {
        const Profile profile;
        const float psfc = profile.psfc();
        const float ts = profile.level_temp(profile.sfc());
        const float td = mean_layer_dewpoint(psfc);
        nimbo::PclRec scratch{};
        if (QC(td) && QC(ts)) {
            // A trial lift 15 degrees warmer decides whether the search is worth starting. If its
            // CIN is still below the limit, or is -9999, the result stays missing.
            lift(psfc, ts + 15.0f, td, scratch);
            if (!(scratch[kPclCin] < cin_limit)) {
                float t = ts;
                float cape = lift(psfc, t, td, scratch);
                // The CIN shrinks as the surface warms; 100 passes bound a
                // profile where it does not.
                for (int pass = 0;
                     pass < 100 && !nimbo::is_snd_missing(cape) && scratch[kPclCin] < cin_limit;
                     ++pass) {
                    // Far from the limit the steps are coarser: with -50, a CIN of -180 adds 2
                    // degrees and one of -120 adds 1. The answer is therefore the surface
                    // temperature plus whole degrees.
                    t += scratch[kPclCin] < cin_limit - 100.0f ? 2.0f : 1.0f;
                    cape = lift(psfc, t, td, scratch);
                }
                if (!nimbo::is_snd_missing(cape)) out = t;
            }
        }
    }
    qx_trace("cnvtv_temp", "end ", out);
    return out;
}

float OLD_CNVTV_TEMP(float& out) {
    qx_trace("old_cnvtv_temp", "start ");
    out = kSndMissing;
    if (have({kPres, kTemp, kDwpt})) {
        const Profile profile;
        const float psfc = profile.psfc();
        const float ptop = profile.level_pres(profile.count() - 1);
        float w, bottom = -1.0f, top = -1.0f;
        MEAN_MIXRATIO(w, bottom, top);
        if (QC(w) && QC(ptop) && psfc > ptop) {
            for (float p = psfc; p >= ptop; p -= 5.0f) {
                const float t = profile.temp(p);
                // The first step where the air is no warmer than the temperature at which the mean
                // mixing ratio saturates is the condensation level. If that is 14 C at 850 hPa, a
                // 1000 hPa surface gets about 27.6 C.
                if (QC(t) && t <= TEMP_AT_MIXRAT(w, p)) {
                    out = brought_down(t, p, psfc);
                    break;
                }
                if (p - 5.0f < ptop) break;
            }
        }
    }
    qx_trace("old_cnvtv_temp", "end ", out);
    return out;
}

float THETAE_DIFF(float& out) {
    qx_trace("thetae_diff", "start ");
    out = kSndMissing;
    if (have({kPres, kTemp, kDwpt})) {
        const Profile profile;
        float lo = 0.0f, hi = 0.0f;
        bool any = false;
        for (int i = profile.sfc() + 1; i < profile.count(); ++i) {
            const float p = profile.level_pres(i), t = profile.level_temp(i),
                        td = profile.level_dwpt(i);
            if (QC(p) && QC(t) && QC(td)) {
                const float te = FTHETAE(p, t, td);
                if (QC(te)) {
                    lo = any ? std::min(lo, te) : te;
                    hi = any ? std::max(hi, te) : te;
                    any = true;
                }
            }
            // Tested after the level has been used, so the first one above 500 hPa still counts:
            // of 520, 480 and 450, the last is left out.
            if (QC(p) && p < 500.0f) break;
        }
        // A single valid level gives 0, not missing.
        if (any) out = hi - lo;
    }
    qx_trace("thetae_diff", "end ", out);
    return out;
}

float PRECIP_WATER(float& out, float& lower, float& upper) {
    qx_trace("precip_water", "start ", lower, upper);
    out = kSndMissing;
    if (have({kPres, kTemp, kDwpt})) {
        const Profile profile;
        out = precip_water(profile, lower, upper);
    }
    qx_trace("precip_water", "end ", out);
    return out;
}

float ROGASH_QPF(float& out) {
    qx_trace("rogash_qpf", "start ");
    out = kSndMissing;
    if (have({kPres, kTemp, kDwpt, kHght})) {
        const Profile profile;
        float plev, bottom = profile.psfc(), top = -1.0f;
        UNSTBL_LVL(plev, bottom, top);
        if (QC(plev)) {
            nimbo::PclRec scratch{};
            const float cape = lift(plev, profile.temp(plev), profile.dwpt(plev), scratch);
            // No CAPE is a valid answer of zero rain, while a missing CAPE leaves -9999.
            if (QC(cape) && cape <= 0.0f) {
                out = 0.0f;
            } else if (QC(cape)) {
                // Copies, because precip_water may move its bounds; the heights below use the
                // record's own LFC.
                float lower = profile.psfc(), upper = scratch[kPclLfcPres];
                const float zl = profile.hght(scratch[kPclLfcPres]);
                const float ze = profile.hght(scratch[kPclElPres]);
                // A missing LFC must not reach precip_water, whose loop would step -9999 upward by
                // 50 at a time.
                const float pw = QC(upper) ? precip_water(profile, lower, upper) : kSndMissing;
                // Equal heights would divide by zero. With 1 inch, 9000 m and a CAPE of 2000 the
                // result is about 6.3.
                if (QC(pw) && QC(zl) && QC(ze) && ze != zl)
                    out = static_cast<float>(pw / (ze - zl) * std::sqrt(2.0 * cape) * 900.0);
            }
        }
    }
    qx_trace("rogash_qpf", "end ", out);
    return out;
}

float TOP_MOISTLYR(float& out) {
    qx_trace("top_moistlyr", "start ");
    out = kSndMissing;
    if (have({kPres, kHght, kDwpt})) {
        const Profile profile;
        // Pair means of the mixing ratio at the pairs' mid heights.
        auto pair = [&](int i, float& w, float& z) {
            const float p1 = profile.level_pres(i), p2 = profile.level_pres(i + 1);
            const float d1 = profile.level_dwpt(i), d2 = profile.level_dwpt(i + 1);
            const float z1 = profile.level_hght(i), z2 = profile.level_hght(i + 1);
            if (!QC(p1) || !QC(p2) || !QC(d1) || !QC(d2) || !QC(z1) || !QC(z2)) return false;
            w = (MIXRATIO(p1, d1) + MIXRATIO(p2, d2)) / 2.0f;
            z = (z1 + z2) / 2.0f;
            return QC(w);
        };
        for (int i = profile.sfc() + 1; i + 1 < profile.count(); ++i) {
            const float p = profile.level_pres(i);
            if (QC(p) && p < 500.0f) break;
            float wa, za, wb, zb;
            // The two pairs share level i, so three neighbouring levels must be complete for it to
            // be tested.
            if (!pair(i - 1, wa, za) || !pair(i, wb, zb)) continue;
            const float dz = zb != za ? zb - za : 0.001f;
            // Pair means of 11 and 7 g/kg with mid heights 300 m apart fall by 0.013 per metre,
            // which makes level i the top.
            if ((wa - wb) / dz > 0.01f) {
                out = p;
                break;
            }
        }
    }
    qx_trace("top_moistlyr", "end ", out);
    return out;
}

float TOP_PRES() {
    qx_trace("top_pres", "start ");
    float out = kSndMissing;
    const int n = level_count();
    if (n >= 2) {
        // Stops before index 0, so a sounding whose only valid pressure is at the lowest level
        // gives -9999.
        for (int i = n - 1; i >= 1; --i) {
            const float p = nimbo::SNDBLK.levels[static_cast<std::size_t>(i)][kPres];
            if (QC(p)) {
                out = p;
                break;
            }
        }
    }
    qx_trace("top_pres", "end ", out);
    return out;
}

float UNCAPPED_CAPE(float& out) {
    qx_trace("uncapped_cape", "start ");
    out = kSndMissing;
    if (have({kPres, kTemp, kDwpt})) {
        const Profile profile;
        nimbo::PclRec scratch{};
        for (int i = profile.sfc() + 1; i < profile.count(); ++i) {
            const float p = profile.level_pres(i);
            // A missing pressure also ends this loop, whereas THETAE_DIFF and TOP_MOISTLYR pass
            // over such a level.
            if (!(p > 500.0f)) break;
            lift(p, profile.level_temp(i), profile.level_dwpt(i), scratch);
        }
    }
    qx_trace("uncapped_cape", "end ", 0.0f);
    return 0.0f;
}

/*
 * Derives layer winds, storm-relative quantities, temperature advection and a mixed boundary layer
 * from the sounding held in SNDBLK. The layer routines set their results to missing, turn a bound
 * of -1 into a real one in the caller's variable, and read winds through a profile view. The two
 * mean winds also need a defined parcel, even with explicit bounds, and WIND_SHEAR inherits that
 * condition for its default bottom. With default bounds, HELICITY and the mean winds lift the
 * parcel again into SNDBLK. ADJBNDRYLAYER rewrites level temperatures in place, so later calls see
 * the changed sounding.
 */
#include "sounding/params/winds.h"

#include <cmath>
#include <string_view>

#include "core/grid/gridstack.h"
#include "kit/runlog.h"

#include "sounding/library/wind.h"
#include "sounding/params/access.h"
#include "sounding/params/layer_wind.h"
#include "sounding/params/parcel.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/stats.h"
#include "sounding/params/trace.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

float speed_of(float u, float v) {
    return static_cast<float>(std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v));
}

// Direction and speed of (u, v) where both are valid.
void direction_speed(float u, float v, float& dir, float& spd) {
    dir = spd = kSndMissing;
    if (!QC(u) || !QC(v)) return;
    dir = ANGLE(u, v);
    spd = speed_of(u, v);
}

// MEAN_WIND and MEAN_WIND_NPW: the parcel gate, the default bounds and the
// mean of `mean`.
template <class Mean>
void layer_mean_wind(std::string_view name, float& bottom, float& top, float& u, float& v,
                     float& dir, float& spd, Mean mean) {
    qx_trace(name, "start ", bottom, top);
    u = v = dir = spd = kSndMissing;
    nimbo::LplVals& lpl = SNDBLK.lplvals;
    if (lpl.flag != nimbo::kNoParcel) {
        if (bottom == -1.0f || top == -1.0f) {
            // The lift gets bounds of its own, so an explicit bound of the caller is not passed to
            // it. The defaults are then filled separately: bottom 900 and top -1 without an EL
            // give 900 to 200 hPa.
            float b = -1, t = -1;
            PARCEL(b, t, lpl.pres, lpl.temp, lpl.dwpt, SNDBLK.pclrec);
            const nimbo::PclRec& r = SNDBLK.pclrec;
            if (bottom == -1.0f) bottom = QC(r[kPclLfcPres]) ? r[kPclLfcPres] : 850.0f;
            if (top == -1.0f) top = QC(r[kPclElPres]) ? r[kPclElPres] : 200.0f;
        }
        const ProfileView profile_view;
        const Profile& profile = *profile_view;
        mean(profile, bottom, top, u, v);
        direction_speed(u, v, dir, spd);
    }
    qx_trace(name, "end ", u, v, dir, spd);
}

// The storm motion's components; false when it is missing.
bool storm_components(float dir, float spd, float& cx, float& cy) {
    // On false, cx and cy are left unset, so callers must test the result before reading them.
    if (!QC(dir) || !QC(spd)) return false;
    cx = UCOMP(dir, spd);
    cy = VCOMP(dir, spd);
    return true;
}

} // namespace

void MEAN_WIND(float& bottom, float& top, float& u, float& v, float& dir, float& spd) {
    layer_mean_wind("mean_wind", bottom, top, u, v, dir, spd, mean_wind);
}

void MEAN_WIND_NPW(float& bottom, float& top, float& u, float& v, float& dir, float& spd) {
    layer_mean_wind("mean_wind_npw", bottom, top, u, v, dir, spd, mean_wind_npw);
}

void WIND_SHEAR(float& bottom, float& top, float& du, float& dv, float& dir, float& mag) {
    qx_trace("wind_shear", "start ", bottom, top);
    du = dv = dir = mag = kSndMissing;
    const ProfileView profile_view;
    const Profile& profile = *profile_view;
    // The bottom wind: the wind there, or the mean of the lowest 1000 m.
    float ub = kSndMissing, vb = kSndMissing;
    // Noted before bottom is overwritten, because the choice between mean and point wind is made
    // further down.
    const bool mean_bottom = bottom == -1.0f;
    if (mean_bottom) {
        bottom = profile.psfc();
        // Both bounds are already pressures here, so MEAN_WIND lifts no parcel. Its parcel gate
        // still applies: without a parcel ub and vb stay missing, and so does the shear.
        float b = bottom, t = profile.pres(profile.msl(1000.0f)), d, s;
        MEAN_WIND(b, t, ub, vb, d, s);
    }
    if (top == -1.0f) top = profile.pres(profile.msl(3000.0f));
    float ut, vt, u0, v0;
    profile.wind(top, ut, vt);
    profile.wind(bottom, u0, v0);
    if (!mean_bottom) ub = u0, vb = v0;
    // The point wind at the bottom must be valid even when the mean replaces it. A top wind of
    // (30, 10) over a bottom wind of (10, -5) gives (20, 15) and magnitude 25.
    if (QC(ut) && QC(u0) && QC(ub) && QC(vb)) {
        du = ut - ub;
        dv = vt - vb;
        direction_speed(du, dv, dir, mag);
    }
    qx_trace("wind_shear", "end ", du, dv, dir, mag);
}

float HELICITY(float& lower, float& upper, float storm_dir, float storm_spd, float& positive,
               float& negative) {
    qx_trace("helicity", "start ", lower, upper, storm_dir, storm_spd,
             nimbo::WRKNAM.parameter_code);
    float total = positive = negative = kSndMissing;
    float cx, cy;
    if (level_count() > 0 && storm_components(storm_dir, storm_spd, cx, cy)) {
        bool bounds = true;
        // One default bound is enough to need the effective surface; if that is not found, the
        // result is missing even though the other bound was given.
        if (lower == -1.0f || upper == -1.0f) {
            nimbo::LplVals& lpl = SNDBLK.lplvals;
            float b = -1, t = -1;
            PARCEL(b, t, lpl.pres, lpl.temp, lpl.dwpt, SNDBLK.pclrec);
            const float height = I_HGHT(ESFC(50.0f), 0);
            if (QC(height)) {
                if (upper == -1.0f) upper = AGL(height + 3000.0f);
                if (lower == -1.0f) lower = AGL(height);
                if (!QC(upper)) upper = 3000.0f;
            } else {
                nimbo::runlog::line("helicity: effective surface not found in sounding.");
                bounds = false;
            }
        }
        const ProfileView profile_view;
        const Profile& profile = *profile_view;
        const float pl = profile.pres(profile.msl(lower));
        const float pu = profile.pres(profile.msl(upper));
        float u1, v1, u2, v2;
        profile.wind(pl, u1, v1);
        profile.wind(pu, u2, v2);
        if (bounds && QC(u1) && QC(u2)) {
            // Storm-relative winds in m/s.
            const auto relative = [&](float u, float v, double& su, double& sv) {
                su = (static_cast<double>(u) - cx) * 0.51479;
                sv = (static_cast<double>(v) - cy) * 0.51479;
            };
            // first and last enclose the levels strictly between the bounds. A level exactly at a
            // bound is dropped because the wind interpolated there already stands for it.
            const int n = profile.count();
            int first = 0;
            while (first < n && profile.agl(profile.level_hght(first)) < lower)
                ++first;
            if (first < n && profile.agl(profile.level_hght(first)) == lower) ++first;
            int last = n - 1;
            while (last >= 0 && profile.agl(profile.level_hght(last)) > upper)
                --last;
            if (last >= 0 && profile.agl(profile.level_hght(last)) == upper) --last;

            double pos = 0.0, neg = 0.0, su1, sv1, su2, sv2;
            relative(u1, v1, su1, sv1);
            const auto add = [&](float u, float v) {
                relative(u, v, su2, sv2);
                // Twice the area the hodograph segment sweeps about the storm motion, positive for
                // clockwise turning: from (0, 10) to (10, 0) m/s gives 10 x 10 - 0 x 0 = 100
                // m²/s².
                const double h = sv1 * su2 - su1 * sv2;
                (h > 0.0 ? pos : neg) += h;
                su1 = su2;
                sv1 = sv2;
            };
            for (int i = first; i <= last; ++i) {
                float u, v;
                // A level without a wind leaves su1 and sv1 alone, so the next segment spans the
                // gap.
                if (profile.level_wind(i, u, v)) add(u, v);
            }
            add(u2, v2);
            positive = static_cast<float>(pos);
            negative = static_cast<float>(neg);
            total = static_cast<float>(pos + neg);
        }
    }
    qx_trace("helicity", "end ", total, positive, negative);
    return total;
}

void SR_WIND(float& bottom, float& top, float storm_dir, float storm_spd, float& u, float& v,
             float& dir, float& spd) {
    qx_trace("sr_wind", "start ", bottom, top, storm_dir, storm_spd);
    u = v = dir = spd = kSndMissing;
    const ProfileView profile_view;
    const Profile& profile = *profile_view;
    if (bottom == -1.0f) bottom = profile.psfc();
    if (top == -1.0f) top = profile.pres(profile.msl(3000.0f));
    float cx, cy, mu, mv;
    if (storm_components(storm_dir, storm_spd, cx, cy)) {
        mean_wind_to_top(profile, bottom, top, mu, mv);
        if (QC(mu) && QC(mv)) {
            // Subtracting the motion from the mean equals averaging the relative winds, since the
            // motion is constant over the layer.
            u = mu - cx;
            v = mv - cy;
            direction_speed(u, v, dir, spd);
        }
    }
    qx_trace("sr_wind", "end ", u, v, dir, spd);
}

float MAX_WIND(float& pres, float& dir, float& spd, float& bottom, float& top) {
    qx_trace("max_wind", "start ", bottom, top);
    pres = dir = spd = kSndMissing;
    const ProfileView profile_view;
    const Profile& profile = *profile_view;
    if (bottom == -1.0f) bottom = profile.psfc();
    if (top == -1.0f) top = profile.psfc() - 300.0f;
    const auto consider = [&](float p) {
        float u, v;
        profile.wind(p, u, v);
        if (!QC(u) || !QC(v)) return;
        const float s = speed_of(u, v);
        // The first valid wind is taken as it is; later ones must be strictly stronger, so a tie
        // keeps the point visited first, the lower one.
        if (QC(spd) && !(s > spd)) return;
        pres = p;
        spd = s;
        dir = ANGLE(u, v);
    };
    if (QC(bottom) && QC(top)) {
        consider(bottom);
        for (int i = 0; i < profile.count(); ++i) {
            const float p = profile.level_pres(i);
            // Strict on both sides, because the ends are considered on their own.
            if (p < bottom && p > top) consider(p);
        }
        consider(top);
    }
    qx_trace("max_wind", "end ", pres, dir, spd);
    return spd;
}

float ADVECTION_LAYER(float& advection, float& bottom, float& top) {
    qx_trace("advection_layer", "start ", bottom, top);
    advection = kSndMissing;
    const ProfileView profile_view;
    const Profile& profile = *profile_view;
    if (bottom == -1.0f) bottom = profile.psfc();
    if (top == -1.0f) top = profile.psfc() - 100.0f;
    // The helpers take their bounds by reference, so they get copies; mean, shear and thickness
    // then refer to the same layer.
    float out, lower = bottom, upper = top;
    const float t = MEAN_TEMP(out, lower, upper);
    float mu, mv, b = bottom, tp = top, du, dv, dir, mag;
    mean_wind(profile, bottom, top, mu, mv);
    // The bounds are no longer -1, so the shear uses the point wind at the bottom and needs no
    // parcel.
    WIND_SHEAR(b, tp, du, dv, dir, mag);
    const float dz = profile.hght(top) - profile.hght(bottom);
    if (QC(t) && QC(mu) && QC(du) && QC(profile.hght(top)) && QC(profile.hght(bottom)) &&
        dz != 0.0f) {
        constexpr double kMps = 0.51479;
        // Positive when the shear points clockwise of the mean wind. At 0 C, a cross product of
        // 100 m²/s² and a thickness of 1000 m give about 4.01.
        const double cross = (mv * kMps) * (du * kMps) - (mu * kMps) * (dv * kMps);
        advection = static_cast<float>((t + 273.15) * 0.14678898 * cross / dz);
    }
    qx_trace("advection_layer", "end ", advection);
    return advection;
}

void ADJBNDRYLAYER(float t) {
    qx_trace("adjbndrylayer", "start ", t);
    const int n = level_count();
    const int s = SFC();
    const float psfc = SNDBLK.levels[static_cast<std::size_t>(s)][kPres];
    if (n > 0 && QC(t) && QC(psfc) && psfc > 0.0f) {
        const double theta = std::pow(1000.0 / psfc, 0.28571428) * (t + 273.15) - 273.15;
        for (int i = s; i < n; ++i) {
            nimbo::SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(i)];
            if (!QC(l[kPres]) || !(l[kPres] > 0.0f) || !QC(l[kTemp])) continue;
            const double own =
                std::pow(1000.0 / l[kPres], 0.28571428) * (l[kTemp] + 273.15) - 273.15;
            // At 900 hPa, 5 C has a potential temperature of about 13.5 C; with theta 20 the level
            // becomes about 11.3 C. The walk goes on past warmer levels, so a cooler level higher
            // up is changed too.
            if (own < theta)
                l[kTemp] = static_cast<float>(
                    (theta + 273.15) / std::pow(1000.0 / l[kPres], 0.286) - 273.15);
        }
    }
    qx_trace("adjbndrylayer", "end ");
}

// Lifts nothing itself: record must already hold the parcel's results.
float BULK_RICH(const nimbo::PclRec& record, float& shear) {
    const ProfileView profile_view;
    const Profile& profile = *profile_view;
    return bulk_rich(profile, record, shear);
}

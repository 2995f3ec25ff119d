#include <cmath>
#include <string_view>
#include <vector>

#include "sounding/library/misc.h"
#include "sounding/library/wind.h"
#include "sounding/params/access.h"
#include "sounding/params/layer_wind.h"
#include "sounding/params/lift.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/storm.h"
#include "sounding/params/trace.h"
#include "sounding/params/winds.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

// The deviation of the supercell motions from the mean wind: 7.5 m/s.
constexpr float kDeviation = 14.569048f;

void direction_speed(float u, float v, float& dir, float& spd) {
    dir = ANGLE(u, v);
    spd =
        QC(u) && QC(v)
            ? static_cast<float>(std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v))
            : kSndMissing;
}

// The mean wind and the shear of the supercell motions, as the motions are
// published: the pressure-weighted mean wind of the lowest 6 km, and the
// shear from the mean wind of its lowest 500 m to that of its top 500 m.
// (The variant over the lower half of an elevated storm is left out: with
// the inflow base and equilibrium level a winter sounding gives, 1 km and
// 25 km up, it carried the motion 30 knots past both reference libraries.)
void supercell_layer(std::vector<float>& out) {
    const ProfileView profile_view;
    const Profile& profile = *profile_view;
    const float ground = SNDBLK.levels[static_cast<std::size_t>(SFC())][kPres];
    const auto at = [](float h) { return pressure_above_ground(h); };
    float lu, lv, hu, hv;
    mean_wind_continuous(profile, ground, at(6000.0f), out[0], out[1]);
    mean_wind_continuous(profile, ground, at(500.0f), lu, lv);
    mean_wind_continuous(profile, at(5500.0f), at(6000.0f), hu, hv);
    const bool shear = QC(lu) && QC(lv) && QC(hu) && QC(hv);
    out[2] = shear ? hu - lu : kSndMissing;
    out[3] = shear ? hv - lv : kSndMissing;
}

// The supercell motion turned to the right (side 1) or left (side -1) of
// the shear.
void bunkers(std::string_view name, float side, float& u, float& v, float& dir, float& spd) {
    qx_trace(name, "start ");
    u = v = dir = spd = kSndMissing;
    const nimbo::LplVals kept = SNDBLK.lplvals;
    std::vector<float> layer(4); // mean wind and shear components
    reuse_or_compute(kReuseSupercellLayer, {}, layer, [&layer] { supercell_layer(layer); });
    const float mu = layer[0], mv = layer[1], su = layer[2], sv = layer[3];
    if (QC(su) && QC(sv)) {
        const float shear = POW(su * su + sv * sv, 0.5f);
        if (shear > 0.0f && QC(mu) && QC(mv)) {
            u = mu + side * kDeviation * sv / shear;
            v = mv - side * kDeviation * su / shear;
            direction_speed(u, v, dir, spd);
        }
    }
    SNDBLK.lplvals = kept;
    qx_trace(name, "end ", dir, spd);
}

} // namespace

void BUNKERS_STORM_MOTION(float& u, float& v, float& dir, float& spd) {
    bunkers("bunkers_storm_motion", 1.0f, u, v, dir, spd);
}

void BUNKERS_LEFT_MOTION(float& u, float& v, float& dir, float& spd) {
    bunkers("bunkers_left_motion", -1.0f, u, v, dir, spd);
}

void CORFIDI_MCS_MOTION(float& down_u, float& down_v, float& down_dir, float& down_spd, float& up_u,
                        float& up_v, float& up_dir, float& up_spd) {
    qx_trace("corfidi_mcs_motion", "start ");
    down_u = down_v = down_dir = down_spd = up_u = up_v = up_dir = up_spd = kSndMissing;
    float cb = 850, ct = 300, cu, cv, d, s;
    MEAN_WIND_NPW(cb, ct, cu, cv, d, s);
    float jb = SNDBLK.levels[static_cast<std::size_t>(SFC())][kPres],
          jt = pressure_above_ground(1500.0f), ju, jv;
    MEAN_WIND_NPW(jb, jt, ju, jv, d, s);
    if (QC(cu) && QC(cv) && QC(ju) && QC(jv)) {
        up_u = cu - ju;
        up_v = cv - jv;
        down_u = cu + up_u;
        down_v = cv + up_v;
        direction_speed(up_u, up_v, up_dir, up_spd);
        direction_speed(down_u, down_v, down_dir, down_spd);
    }
    qx_trace("corfidi_mcs_motion", "end ", down_dir, down_spd, up_dir, up_spd);
}

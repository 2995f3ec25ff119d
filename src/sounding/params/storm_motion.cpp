#include <cmath>
#include <string_view>
#include <vector>

#include "sounding/library/misc.h"
#include "sounding/library/wind.h"
#include "sounding/params/access.h"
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
            : kMissing;
}

// The mean wind and the shear of the supercell motions' layer: the lower
// half of an elevated storm, else the lowest 6 km.
void supercell_layer(std::vector<float>& out) {
    const nimbo::PclRec& unstable = define_and_lift(0, 400.0f);
    const float cape = unstable[kPclCape], cin = unstable[kPclCin];
    const float el = height_above_ground(unstable[kPclElPres]);
    float bottom, top;
    bool elevated = false;
    if (cape >= 100.0f && cin > -250.0f && el > 0.0f) {
        float pt, hb, ht, dp, dh;
        EFFECTIVE_INFLOW_LAYER(100.0f, -250.0f, bottom, pt, hb, ht, dp, dh);
        const float base = height_above_ground(bottom);
        elevated = base >= 750.0f;
        if (elevated) top = pressure_above_ground(base + 0.5f * (el - base));
    }
    if (!elevated) {
        bottom = SNDBLK.levels[static_cast<std::size_t>(SFC())][kPres];
        top = pressure_above_ground(6000.0f);
    }
    float d, s;
    float b1 = bottom, t1 = top;
    MEAN_WIND_NPW(b1, t1, out[0], out[1], d, s);
    b1 = bottom, t1 = top;
    WIND_SHEAR(b1, t1, out[2], out[3], d, s);
}

// The supercell motion turned to the right (side 1) or left (side -1) of
// the shear.
void bunkers(std::string_view name, float side, float& u, float& v, float& dir, float& spd) {
    qx_trace(name, "start ");
    u = v = dir = spd = kMissing;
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
    down_u = down_v = down_dir = down_spd = up_u = up_v = up_dir = up_spd = kMissing;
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

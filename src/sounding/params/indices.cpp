/*
 * Computes stability indices, lapse rates and relative humidity from the sounding under analysis.
 * The indices built on 850, 700 and 500 hPa take their temperatures and dew points from
 * standard_levels, while the others ask the profile or the wind routines directly. A result stays
 * -9999 unless the inputs it needs are valid, and the routines that read the sounding trace their
 * start and end. THALVL stands apart: it is a plain formula that reads no profile.
 */
#include "sounding/params/indices.h"

#include <cmath>
#include <numbers>

#include "sounding/params/access.h"
#include "sounding/params/profile.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"

using namespace nimbo::snd;

namespace {

// Temperatures and dew points at 850, 700 and 500 hPa.
struct Standard {
    float t850, td850, t700, td700, t500;
};

// Without levels the five values are -9999 and no Profile is built, so callers need only test the
// values.
Standard standard_levels() {
    if (level_count() == 0)
        return {kSndMissing, kSndMissing, kSndMissing, kSndMissing, kSndMissing};
    const Profile profile;
    return {profile.temp(850.0f), profile.dwpt(850.0f), profile.temp(700.0f), profile.dwpt(700.0f),
            profile.temp(500.0f)};
}

bool all_valid(std::initializer_list<float> values) {
    for (float v : values)
        if (!QC(v)) return false;
    return true;
}

// For 20 and 15 C at 850 hPa and -10 C at 500 hPa this gives 20 + 15 + 20 = 55.
float total_totals(const Standard& s) {
    return all_valid({s.t850, s.td850, s.t500}) ? s.t850 + s.td850 - 2.0f * s.t500 : kSndMissing;
}

} // namespace

// With 850 hPa at 20 and 15 C, 700 hPa at 8 and 4 C and 500 hPa at -10 C, the index is 30 + 15 - 4
// = 41.
float K_INDEX(float& out) {
    qx_trace("k_index", "start ");
    const Standard s = standard_levels();
    out = all_valid({s.t850, s.td850, s.t700, s.td700, s.t500})
              ? (s.t850 - s.t500) + s.td850 - (s.t700 - s.td700)
              : kSndMissing;
    qx_trace("k_index", "end ", out);
    return out;
}

float T_TOTALS(float& tt, float& ct, float& vt) {
    qx_trace("t_totals", "start ");
    const Standard s = standard_levels();
    tt = total_totals(s);
    // Each part is tested on its own inputs, so `ct` can be valid while `tt` is missing for want
    // of the 850 hPa temperature.
    ct = all_valid({s.td850, s.t500}) ? s.td850 - s.t500 : kSndMissing;
    vt = all_valid({s.t850, s.t500}) ? s.t850 - s.t500 : kSndMissing;
    qx_trace("t_totals", "end ", tt, ct, vt);
    return tt;
}

// Takes the difference of virtual temperatures, so it can differ from the `vt` of T_TOTALS, which
// uses plain temperatures.
float VERT_TOT(float& out) {
    qx_trace("vert_tot", "start ");
    out = kSndMissing;
    if (level_count() > 0) {
        const Profile profile;
        const float a = profile.vtmp(850.0f), b = profile.vtmp(500.0f);
        if (QC(a) && QC(b)) out = a - b;
    }
    qx_trace("vert_tot", "end ", out);
    return out;
}

float SWEAT_INDEX(float& out) {
    qx_trace("sweat_index", "start ");
    out = kSndMissing;
    const Standard s = standard_levels();
    const float tt = total_totals(s);
    if (level_count() > 0) {
        const float v850 = I_WSPD(850.0f, 0), v500 = I_WSPD(500.0f, 0);
        const float d850 = I_WDIR(850.0f, 0), d500 = I_WDIR(500.0f, 0);
        // The temperatures at 850 and 500 hPa need no test of their own, as `tt` is missing when
        // either is.
        if (all_valid({s.td850, tt, v850, v500, d850, d500})) {
            // A dew point at or below zero adds nothing rather than lowering the sum. With a dew
            // point of 15, totals of 55, winds of 20 and 40 knots and directions of 180 and 240
            // degrees, the terms are 180 + 120 + 80 + 133.25 = 513.25.
            double sweat = s.td850 > 0.0f ? 12.0 * s.td850 : 0.0;
            if (tt > 49.0f) sweat += 20.0 * (tt - 49.0);
            sweat += 2.0 * v850 + v500;
            const double sine = std::sin((d500 - d850) * std::numbers::pi / 180.0);
            // The shear term only for winds of 15 knots or more at both
            // levels, as the index is defined.
            if (d850 >= 130.0f && d850 <= 250.0f && d500 >= 210.0f && d500 <= 310.0f &&
                d500 > d850 && sine > 0.0 && v850 >= 15.0f && v500 >= 15.0f)
                sweat += 125.0 * (sine + 0.2);
            out = static_cast<float>(sweat);
        }
    }
    qx_trace("sweat_index", "end ", out);
    return out;
}

float DELTA_T(float& out) {
    qx_trace("delta_t", "start ");
    const Standard s = standard_levels();
    out = all_valid({s.t700, s.t500}) ? s.t700 - s.t500 : kSndMissing;
    qx_trace("delta_t", "end ", out);
    return out;
}

float LAPSE_RATE(float& out, float& lower, float& upper) {
    qx_trace("lapse_rate", "start ", lower, upper);
    out = kSndMissing;
    if (level_count() > 0) {
        const Profile profile;
        const float tv1 = profile.vtmp(lower), tv2 = profile.vtmp(upper);
        const float z1 = profile.hght(lower), z2 = profile.hght(upper);
        // The minus sign makes cooling with height positive: 20 C at 1500 m and -10 C at 5500 m
        // give 7.5 per km. Equal heights are left out, as they would divide by zero.
        if (all_valid({tv1, tv2, z1, z2}) && z2 != z1) out = -1000.0f * (tv2 - tv1) / (z2 - z1);
    }
    qx_trace("lapse_rate", "end ", out);
    return out;
}

// Solves the potential temperature equation for pressure: the level where air of potential
// temperature `theta` has temperature `t`. Equal values give 1000 hPa; 20 and 0 C give about 781.
float THALVL(float theta, float t) {
    if (!QC(theta) || !QC(t)) return kSndMissing;
    return static_cast<float>(1000.0 /
                              std::pow((theta + 273.15) / (static_cast<double>(t) + 273.15), 3.5));
}

float RELH(float& p, float& out) {
    qx_trace("relh", "start ", p);
    out = kSndMissing;
    if (level_count() > 0) {
        const Profile profile;
        float t, td;
        // -1 asks for the surface: its pressure is written back to the caller, and its stored
        // values are used without interpolation.
        if (p == -1.0f) {
            p = profile.psfc();
            t = profile.level_temp(profile.sfc());
            td = profile.level_dwpt(profile.sfc());
        } else {
            t = profile.temp(p);
            td = profile.dwpt(p);
        }
        if (all_valid({p, t, td})) {
            const float ws = MIXRATIO(p, t), w = MIXRATIO(p, td);
            // The ratio of actual to saturation mixing ratio, so 5 against 10 g/kg gives 50. The
            // test on `ws` keeps zero out of the division.
            if (QC(ws) && QC(w) && ws > 0.0f) out = 100.0f * w / ws;
        }
    }
    qx_trace("relh", "end ", out);
    return out;
}

/*
 * Gets wet-bulb temperatures by lifting a parcel from p and returning it to the same p, and finds
 * a target value by walking the levels upward and interpolating.
 */
#include "sounding/params/wetbulb.h"

#include <cmath>

#include "sounding/params/access.h"
#include "sounding/params/profile.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"

using namespace nimbo::snd;

float WETBULB(float p, float t, float td) {
    if (!QC(p) || !QC(t) || !QC(td)) return kSndMissing;
    return LIFTED(p, t, td, p);
}

float WB_LVL(float target, float& pres) {
    qx_trace("wb_lvl", "start ", target);
    pres = kSndMissing;
    const Profile profile;
    const int n = profile.count();
    int k = 0;
    float twk = kSndMissing;
    for (; k < n; ++k) {
        const float p = profile.level_pres(k), t = profile.level_temp(k),
                    td = profile.level_dwpt(k);
        if (!QC(t) || !QC(td)) continue;
        twk = WETBULB(p, t, td);
        if (QC(twk) && twk < target) break;
    }
    if (k > 0 && k < n) {
        const float p1 = profile.level_pres(k - 1), pk = profile.level_pres(k);
        // The level under the crossing may lack its own temperature or dew point, so both are
        // interpolated at its pressure.
        const float tw1 = WETBULB(p1, profile.temp(p1), profile.dwpt(p1));
        if (QC(tw1) && tw1 != twk && p1 > 0.0f && pk > 0.0f) {
            // With 2 C at 900 hPa, -2 C at 800 and target 0, the fraction is 0.5 and the pressure
            // about 848.5 hPa.
            const double r = p1 * std::exp(std::log(static_cast<double>(pk) / p1) *
                                           (static_cast<double>(target) - tw1) /
                                           (static_cast<double>(twk) - tw1));
            if (std::isfinite(r)) pres = static_cast<float>(r);
        }
    }
    qx_trace("wb_lvl", "end ", pres);
    return pres;
}

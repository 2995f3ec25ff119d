/*
 * Finds the effective surface and a layer's mean temperature from a fresh profile snapshot. Both
 * set -9999 first and replace it only when the columns they need are present. Each call is
 * bracketed by trace lines.
 */
#include "sounding/params/stats.h"

#include "sounding/params/access.h"
#include "sounding/params/layer_mean.h"
#include "sounding/params/parcel.h"
#include "sounding/params/profile.h"
#include "sounding/params/trace.h"

using namespace nimbo::snd;

float ESFC(float cape) {
    qx_trace("esfc", "start ", cape);
    float result = kSndMissing;
    if (level_count() > 0 && column_present(kPres) && column_present(kTemp) &&
        column_present(kDwpt)) {
        const Profile profile;
        nimbo::PclRec scratch{};
        for (int i = profile.sfc(); i < profile.count(); ++i) {
            float p = profile.level_pres(i), t = profile.level_temp(i), td = profile.level_dwpt(i);
            // Written as a negation so that a NaN pressure ends the search too, as does a missing
            // one (-9999).
            if (!(p >= 500.0f)) break;
            float bottom = -1, top = -1;
            if (PARCEL(bottom, top, p, t, td, scratch) >= cape) {
                result = p;
                break;
            }
        }
    }
    qx_trace("esfc", "end ", result);
    return result;
}

float MEAN_TEMP(float& out, float& lower, float& upper) {
    qx_trace("mean_temp", "start ", lower, upper);
    out = kSndMissing;
    if (level_count() > 0 && column_present(kPres) && column_present(kTemp)) {
        const Profile profile;
        const float psfc = profile.psfc();
        if (lower == -1.0f) lower = psfc;
        if (upper == -1.0f) upper = psfc - 100.0f;
        // Only the lower bound moves. With the surface at 990 hPa, the defaults are 990 and 890,
        // and a default upper bound stays 890 whatever lower bound was given.
        if (!QC(profile.temp(lower))) lower = psfc;
        out = layer_mean(profile, lower, upper, kTemp, kTemp,
                         [](float, float t, float, int) { return t; });
    }
    qx_trace("mean_temp", "end ", out);
    return out;
}

#include "sounding/params/layer_wind.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sounding/params/access.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/profile.h"
#include "sounding/params/trace.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

// How the levels of a layer mean are chosen when the layer is at least 20
// hPa deep: 21 levels a twentieth apart, or those of them not above the top.
enum class Steps { kTwentyOne, kToTop };

// The mean wind of the layer from the bottom to the top; a layer thinner
// than 20 hPa (or upside down) takes its two ends. Levels without a wind are
// left out and the weights of the others renormalised; -9999 when none is
// left.
void layer_mean(const Profile& profile, float bottom, float top, bool by_pressure, Steps steps,
                float& u, float& v) {
    double su = 0.0, sv = 0.0, sw = 0.0;
    const auto add = [&](float p) {
        float a, b;
        profile.wind(p, a, b);
        if (!QC(a) || !QC(b)) return;
        const double w = by_pressure ? p : 1.0;
        su += static_cast<double>(a) * w;
        sv += static_cast<double>(b) * w;
        sw += w;
    };
    u = v = kSndMissing;
    if (!QC(bottom) || !QC(top)) return;
    // Many parcels of one profile ask for the same layers.
    const std::array<float, 3> key = {
        bottom, top, static_cast<float>(2 * static_cast<int>(steps) + by_pressure)};
    if (profile.kept_mean(key, u, v)) return;
    const float step = (bottom - top) / 20.0f;
    if (step >= 1.0f) {
        float p = bottom;
        for (int i = 0; i <= 20 && (steps == Steps::kTwentyOne || p >= top); ++i, p -= step)
            add(p);
    } else {
        add(bottom);
        add(top);
    }
    if (sw > 0.0) {
        u = static_cast<float>(su / sw);
        v = static_cast<float>(sv / sw);
    }
    profile.keep_mean(key, u, v);
}

} // namespace

void nimbo::snd::mean_wind(const Profile& profile, float bottom, float top, float& u, float& v) {
    layer_mean(profile, bottom, top, true, Steps::kTwentyOne, u, v);
}

void nimbo::snd::mean_wind_npw(const Profile& profile, float bottom, float top, float& u,
                               float& v) {
    layer_mean(profile, bottom, top, false, Steps::kToTop, u, v);
}

void nimbo::snd::mean_wind_to_top(const Profile& profile, float bottom, float top, float& u,
                                  float& v) {
    layer_mean(profile, bottom, top, true, Steps::kToTop, u, v);
}

void nimbo::snd::mean_wind_continuous(const Profile& profile, float bottom, float top, float& u,
                                      float& v) {
    u = v = kSndMissing;
    if (!QC(bottom) || !QC(top) || !(bottom > top)) return;
    const std::array<float, 3> key = {bottom, top, 10.0f};
    if (profile.kept_mean(key, u, v)) return;
    double su = 0.0, sv = 0.0;
    float p0 = bottom, u0, v0;
    profile.wind(p0, u0, v0);
    bool whole = QC(u0) && QC(v0);
    while (whole && p0 > top) {
        const float p1 = std::max(top, std::ceil(p0) - 1.0f); // on to the next whole hPa
        float u1, v1;
        profile.wind(p1, u1, v1);
        whole = QC(u1) && QC(v1);
        const double dp = static_cast<double>(p0) - p1;
        su += 0.5 * dp * (static_cast<double>(u0) + u1);
        sv += 0.5 * dp * (static_cast<double>(v0) + v1);
        p0 = p1, u0 = u1, v0 = v1;
    }
    if (whole) {
        const double depth = static_cast<double>(bottom) - top;
        u = static_cast<float>(su / depth);
        v = static_cast<float>(sv / depth);
    }
    profile.keep_mean(key, u, v);
}

float nimbo::snd::bulk_rich(const Profile& profile, const PclRec& record, float& shear) {
    qx_trace("bulk_rich", "start ");
    float brn = kSndMissing;
    shear = kSndMissing;
    const int16_t flag = SNDBLK.lplvals.flag;
    if (flag != nimbo::kNoParcel) {
        // The shallow and the deep layer from their common base.
        const float psfc = profile.psfc();
        float base, top;
        if (flag >= 1 && flag <= 3) {
            base = psfc;
            top = profile.pres(profile.msl(6000.0f));
        } else {
            base = profile.pres(profile.hght(record[kPclStartPres]) - 500.0f);
            if (!QC(base)) base = psfc;
            top = profile.pres(profile.hght(base) + 6000.0f);
        }
        const float shallow_top = profile.pres(profile.hght(base) + 500.0f);
        float us, vs, ud, vd;
        mean_wind(profile, base, shallow_top, us, vs);
        mean_wind(profile, base, top, ud, vd);
        const float cape = record[kPclCape];
        if (QC(cape) && QC(us) && QC(ud)) {
            const double du = static_cast<double>(ud) - us, dv = static_cast<double>(vd) - vs;
            const double s = 0.51479 * std::sqrt(du * du + dv * dv);
            shear = static_cast<float>(0.5 * s * s);
            // No shear: the largest number for a CAPE, 0 for none.
            const double r = shear > 0.0f  ? cape / static_cast<double>(shear)
                             : cape > 0.0f ? 1.0E30
                                           : 0.0;
            brn = r > 200.0 ? 200.1f : r < 0.0 ? 0.0f : static_cast<float>(r);
        }
    }
    qx_trace("bulk_rich", "end ", brn);
    return brn;
}

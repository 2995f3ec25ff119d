#include "soundingviews/view_analysis.h"

#include <cmath>
#include <vector>

#include "core/grid/gridstack.h"
#include "core/state/request.h"
#include "kit/strings.h"
#include "sounding/analysis/precip_type.h"
#include "sounding/records.h"

namespace nimbo {

void convect_profile(const SNDPROF& p, int32_t user_level, ViewAnalysis& a) {
    CALCCONVECT(31, PCLBLK.surface_height, p.pres, p.temp, p.dwpt, p.hght, p.n, user_level,
                a.convect, a.status);
}

void parcel_slots(const ConvectResults& r, SndSlots& s) {
    // The parcel goes in as outputs 1 to 32 and 34 (the downdraft CAPE is
    // not passed).
    s.fill(kSndMissing);
    for (int k = kRPlpl; k <= kRCin; ++k)
        s[static_cast<std::size_t>(kPLPL + k - kRPlpl)] = r[static_cast<std::size_t>(k)];
    s[kMPCL] = r[kRMpl];
}

void profile_parameters(const SNDPROF& p, ViewAnalysis& a, std::vector<float>* bounds) {
    parcel_slots(a.convect, a.params);
    // Work space, filled before it is read: needs no reset.
    thread_local std::vector<float> own;
    std::vector<float>& b = bounds != nullptr ? *bounds : own;
    b.assign(kProfileLevels, kSndMissing);
    SOUNDINGPARMS(31, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, a.params, b);
}

ViewAnalysis analyse_view_profile(const PointSounding& s, int32_t user_level) {
    ViewAnalysis a;
    const SNDPROF p = s.analysis_view();
    if (s.n > 0) {
        fill_sounding_record(p);
        WRKNAM.parameter_code = 1000;
    }
    // The parcel, the wet-bulb zero and the precipitation type read the
    // levels with a temperature (a report's wind-only levels have none); the
    // profile parameters take the winds of every level. The user's level
    // counts among the levels with a temperature.
    // Work space, filled before it is read: needs no reset.
    thread_local SndProf t;
    temperature_levels(p.pres, p.hght, p.temp, p.dwpt, p.drct, p.sped, s.n, t);
    int32_t level = 0;
    for (int32_t k = 0; k < user_level && k < s.n; ++k)
        if (snd_valid(s.pres[static_cast<std::size_t>(k)]) &&
            snd_valid(s.temp[static_cast<std::size_t>(k)]))
            ++level;
    const SNDPROF thermo{t.pres, t.hght, t.temp, t.dwpt, t.drct, t.sped, t.n};
    const int32_t n = t.n;
    convect_profile(thermo, user_level > 0 ? level : 0, a);
    float zwbz = 0, twbz = 0;
    WBZERO(n > 0 ? t.hght[0] : kSndMissing, t.pres, t.hght, t.temp, t.dwpt, n, a.wet_bulb_zero,
           zwbz, twbz);
    PRECIPTYPE(n, t.pres, t.hght, t.temp, t.dwpt, a.ptype);
    profile_parameters(p, a);
    return a;
}

int32_t request_level(const PointPlace& place, const PointSounding& s) {
    if (place.observed) return 0;
    bool ok = false;
    const int32_t code = IStringToInteger(SPCBLK.LVL.trimmed(), &ok);
    if (!ok) return 0;
    for (int32_t k = 0; k < s.n; ++k)
        if (s.pres[static_cast<std::size_t>(k)] == static_cast<float>(code)) return k + 1;
    return 0;
}

float height_at_pressure(const PointSounding& s, float p) {
    for (int32_t i = 0; i < s.n; ++i)
        if (s.pres[static_cast<std::size_t>(i)] == p) return s.hght[static_cast<std::size_t>(i)];
    // Between two levels with heights (a model level interpolated to the
    // point lies a little off its nominal pressure): ln p linear in height.
    int32_t below = -1;
    for (int32_t i = 0; i < s.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!snd_valid(s.pres[k]) || !snd_valid(s.hght[k]) || !(s.pres[k] > 0)) continue;
        if (s.pres[k] < p) {
            if (below < 0) return kSndMissing; // below the ground
            const auto b = static_cast<std::size_t>(below);
            const float f = std::log(s.pres[b] / p) / std::log(s.pres[b] / s.pres[k]);
            return s.hght[b] + f * (s.hght[k] - s.hght[b]);
        }
        below = i;
    }
    return kSndMissing;
}

} // namespace nimbo

#include "soundingviews/view_analysis.h"

#include <vector>

#include "sounding/analysis/precip_type.h"
#include "sounding/records.h"

namespace nimbo {

ViewAnalysis analyse_view_profile(const PointSounding& s, int32_t user_level) {
    ViewAnalysis a;
    if (s.n > 0) fill_sounding_record(s.analysis_view());
    const int32_t n = s.n;
    CALCCONVECT(31, PCLBLK.surface_height, s.pres, s.tvir, s.dwpt2, s.hght, n, user_level,
                a.convect, a.status);
    float zwbz = 0, twbz = 0;
    WBZERO(n > 0 ? s.hght[0] : kSndMissing, s.pres, s.hght, s.tvir, s.dwpt2, n, a.wet_bulb_zero,
           zwbz, twbz);
    PRECIPTYPE(n, s.pres, s.hght, s.tvir, s.dwpt2, a.ptype);

    // The parcel goes in as outputs 1 to 32 and 34 (the downdraft CAPE is
    // not passed).
    a.params.fill(kSndMissing);
    for (int k = kRPlpl; k <= kRCin; ++k)
        a.params[static_cast<std::size_t>(kPLPL + k - kRPlpl)] =
            a.convect[static_cast<std::size_t>(k)];
    a.params[kMPCL] = a.convect[kRMpl];
    std::vector<float> bounds(kProfileLevels, kSndMissing);
    SOUNDINGPARMS(31, s.pres, s.tvir, s.dwpt2, s.drct, s.sped, s.hght, n, a.params, bounds);
    return a;
}

float height_at_pressure(const PointSounding& s, float p) {
    for (int32_t i = 0; i < s.n; ++i)
        if (s.pres[static_cast<std::size_t>(i)] == p) return s.hght[static_cast<std::size_t>(i)];
    return kSndMissing;
}

} // namespace nimbo

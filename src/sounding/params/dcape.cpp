/*
 * Finds how much energy a downdraft gains in sinking from mid levels to the surface. DCAPE picks a
 * source pressure from the layer with the lowest mean equivalent potential temperature, saturates
 * the parcel there, then carries it down level by level, summing its buoyancy against the
 * environment. MEAN_THETAE shares the same layer mean but takes its bounds from the caller.
 */
#include "sounding/params/dcape.h"

#include <vector>

#include "kit/trace.h"
#include "sounding/params/access.h"
#include "sounding/params/layer_mean.h"
#include "sounding/params/profile.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"
#include "sounding/params/wetbulb.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

// Marks a cache slot not yet computed.
constexpr float kUnformed = 1.0E30f;

bool columns_present() {
    return level_count() > 0 && column_present(kPres) && column_present(kTemp) &&
           column_present(kDwpt);
}

// The mean equivalent potential temperature of explicit bounds; the
// levels' own values come from `level_thetae`.
template <class LevelThetae>
float mean_thetae(const Profile& profile, float lower, float upper, LevelThetae level_thetae) {
    return layer_mean(profile, lower, upper, kTemp, kDwpt, level_thetae);
}

// The source of the downdraft: the middle of the 100 hPa layer of lowest
// mean equivalent potential temperature; -9999 when no layer has a mean.
float downdraft_source(const Profile& profile) {
    const int n = profile.count();
    const float limit = profile.psfc() - 400.0f;
    int top = n - 1;
    while (top > 0 && profile.level_pres(top) < limit)
        --top;
    // The last level a layer may start from is one below the highest level at or under the limit,
    // or two below when that level lies exactly on it: with top = 10, 9 or 8.
    const int last = profile.level_pres(top) == limit ? top - 2 : top - 1;

    // Each level's equivalent potential temperature, formed once.
    std::vector<float> level(static_cast<std::size_t>(n), kUnformed);
    const auto thetae = [&](float p, float t, float td, int i) {
        // A negative index stands for a point that is no level of the profile, so its value has no
        // slot and is computed each time.
        if (i < 0) return FTHETAE(p, t, td);
        float& v = level[static_cast<std::size_t>(i)];
        if (v == kUnformed) v = FTHETAE(p, t, td);
        return v;
    };

    float lowest = 1000.0f, source = -999.0f;
    for (int i = 0; i <= last; ++i) {
        if (!QC(profile.level_dwpt(i))) continue;
        const float p = profile.level_pres(i);
        const float m = mean_thetae(profile, p, p - 100.0f, thetae);
        // The strict comparison keeps the lower layer on a tie. A layer starting at 700 hPa gives
        // a source of 650.
        if (QC(m) && m < lowest) {
            lowest = m;
            source = p - 50.0f;
        }
    }
    return source == -999.0f || source < 0.0f ? kSndMissing : source;
}

} // namespace

float DCAPE(float& source, float& t_down) {
    qx_trace("dcape", "start ");
    float energy = kSndMissing;
    source = t_down = kSndMissing;
    if (columns_present() && column_present(kHght)) {
        SNDBLK.dcape_entrain = 0.0f;
        const Profile profile;
        const float ps = downdraft_source(profile);
        const EnvPoint start = QC(ps) ? profile.at_without_tv(ps) : EnvPoint{};
        if (QC(ps) && QC(start.t) && QC(start.td)) {
            float pl, tl;
            // Lifting to saturation and returning moist to the source pressure starts the descent
            // with a saturated parcel.
            FDRYLIFT(ps, start.t, start.td, pl, tl);
            float tp = FWETLIFT(pl, tl, ps);
            float te = start.t, z = start.z, pe = ps;
            const float rate = SNDBLK.dcape_entrain;
            int k = profile.count() - 1;
            // Stops at the first level strictly below the source, so the first layer is never of
            // zero depth.
            while (k >= 0 && !(profile.level_pres(k) > ps))
                --k;
            double sum = 0.0;
            for (; k >= profile.sfc(); --k) {
                const float pe2 = profile.level_pres(k);
                if (!QC(pe2)) continue;
                const float te2 = profile.level_temp(k), z2 = profile.level_hght(k);
                float tp2 = FWETLIFT(pe, tp, pe2);
                if (QC(te2) && QC(z) && QC(z2)) tp2 += (te2 - tp2) * rate * (z - z2) / 1000.0f;
                // Trapezoid rule, 4.9 being half of gravity; a colder parcel adds positive energy.
                // A parcel 5 degrees colder than 280 K air at both ends of a 1000 m layer gives
                // about 175 J/kg.
                if (QC(te) && QC(te2) && QC(z) && QC(z2))
                    sum += -4.9 * (static_cast<double>(z) - z2) *
                           ((static_cast<double>(tp) - te) / (te + 273.15) +
                            (static_cast<double>(tp2) - te2) / (te2 + 273.15));
                // The parcel moves on even when a layer was not summed, so a level without
                // temperature or height drops the layers on both sides of it.
                pe = pe2;
                tp = tp2;
                z = z2;
                te = te2;
            }
            energy = static_cast<float>(sum);
            source = ps;
            t_down = tp;
        }
    }
    qx_trace("dcape", "end ", energy, source, t_down);
    return energy;
}

float MEAN_THETAE(float& lower, float& upper) {
    qx_trace("mean_thetae", "START ", lower, upper);
    float result = kSndMissing;
    if (columns_present()) {
        const Profile profile;
        if (lower == -1.0f || upper == -1.0f) {
            float wbz;
            const float zero = WB_LVL(0.0f, wbz);
            // A bound of -1 asks for 50 hPa either side of the wet-bulb zero, written back to the
            // caller: a zero at 700 gives 750 and 650.
            if (lower == -1.0f) lower = QC(zero) ? zero + 50.0f : kSndMissing;
            if (upper == -1.0f) upper = QC(zero) ? zero - 50.0f : kSndMissing;
        }
        if (QC(lower) && !QC(profile.dwpt(lower))) lower = profile.psfc();
        result = mean_thetae(profile, lower, upper,
                             [](float p, float t, float td, int) { return FTHETAE(p, t, td); });
    }
    qx_trace("mean_thetae", "end ", result);
    return result;
}

void SETDCAPE_ENTRAIN(float rate) {
    qx_trace("setdcape_entrain", "start");
    SNDBLK.dcape_entrain = rate;
    qx_trace("setdcape_entrain", "end");
}

float GETDCAPE_ENTRAIN() {
    return SNDBLK.dcape_entrain;
}

#include "sounding/analysis/stability_indices.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/pseudo_adiabat.h"
#include "sounding/library/condensation.h"
#include "sounding/library/potential.h"
#include "sounding/library/wind.h"
#include "sounding/library/wobus.h"
#include "sounding/params/thermo.h"

using nimbo::at_pressure;
using nimbo::kSndMissing;
using nimbo::ProfSpan;
using nimbo::snd_valid;

namespace {

bool all_valid(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), snd_valid);
}

// Direction and speed (knots) of the wind at ps; false when missing.
bool wind_at(ProfSpan WP, ProfSpan WU, ProfSpan WV, int32_t NW, float ps, float& dir,
             float& knots) {
    const float u = at_pressure(WP, WU, NW, ps);
    const float v = at_pressure(WP, WV, NW, ps);
    if (!snd_valid(u) || !snd_valid(v)) return false;
    float spd = 0;
    DDFF(u, v, dir, spd);
    knots = spd * 1.9425f;
    return true;
}

// The lower standard level, its temperature and dew point, and the 500 hPa
// temperature.
struct LowerLevel {
    float p = 0, t = 0, td = 0, t500 = 0;
    bool read(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N) {
        p = nimbo::lower_standard_level(P, N);
        if (p == 0) return false;
        t = at_pressure(P, T, N, p);
        td = at_pressure(P, TD, N, p);
        t500 = at_pressure(P, T, N, 500);
        return all_valid({t, td, t500});
    }
};

} // namespace

void SOUNDINGTOTALS(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float& TOTL, float& CTOT,
                    float& VTOT) {
    TOTL = CTOT = VTOT = kSndMissing;
    LowerLevel l;
    if (!l.read(P, T, TD, N)) return;
    const float tl = l.t, tdl = l.td, t5 = l.t500;
    VTOT = tl - t5;
    CTOT = tdl - t5;
    TOTL = VTOT + CTOT;
}

void SOUNDINGSHOWAL(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float& SHOW) {
    SHOW = kSndMissing;
    float p, t, td, t500;
    if (!nimbo::showalter_start(P, T, TD, N, p, t, td, t500)) return;
    // The index as defined: the 500 hPa temperature less the parcel's,
    // lifted dry and then on the pseudo-adiabat, without a virtual
    // correction; the grid word SHOW lifts the same parcel the same way.
    const float parcel = nimbo::lifted_parcel(p, t, td, 500);
    if (std::isfinite(parcel) && snd_valid(parcel)) SHOW = t500 - parcel;
}

float nimbo::library_parcel_tv(float p, float t, float td, float p2) {
    float pl = 0, tl = 0;
    FDRYLIFT(p, t, td, pl, tl);
    if (!snd_valid(pl) || !(pl > 0)) return kSndMissing;
    float tvp;
    if (pl >= p2) {
        const float tp = thermo::wobus_lift(pl, tl, p2);
        tvp = VIRTEMP(p2, tp, tp);
    } else { // still unsaturated at p2
        const float tp = static_cast<float>((t + 273.15) * std::pow(p2 / p, 0.28571428) - 273.15);
        tvp = VIRTEMP(p2, tp, TEMP_AT_MIXRAT(MIXRATIO(p, td), p2));
    }
    return std::isfinite(tvp) && snd_valid(tvp) ? tvp : kSndMissing;
}

float nimbo::best_lifted_index(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float depth) {
    if (N < 2 || !snd_valid(P[0])) return kSndMissing;
    const float t500 = at_pressure(P, T, N, 500);
    if (!snd_valid(t500)) return kSndMissing;
    float best = kSndMissing;
    for (int32_t k = 0; k < N && P[k] >= P[0] - depth; ++k) {
        if (!(P[k] > 500) || !all_valid({P[k], T[k], TD[k]})) continue;
        const float parcel = lifted_parcel(P[k], T[k], TD[k], 500);
        if (!std::isfinite(parcel) || !snd_valid(parcel)) continue;
        const float li = t500 - parcel;
        if (is_snd_missing(best) || li < best) best = li;
    }
    return best;
}

bool nimbo::showalter_start(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float& p, float& t,
                            float& td, float& t500) {
    LowerLevel l;
    const bool read = l.read(P, T, TD, N);
    p = l.p, t = l.t, td = l.td, t500 = l.t500;
    return read;
}

namespace {

// lifted_parcel of the first `count` (1 or 2) parcels.
std::array<float, 2> lift_parcels(std::array<float, 2> p, std::array<float, 2> t,
                                  std::array<float, 2> td, std::array<float, 2> p2,
                                  std::size_t count) {
    // Dry to the condensation level, then the pseudo-adiabat integrated: the
    // lift the published indices take. The Runge-Kutta error grows with the
    // step against the pressure, so steps of 15 % of the end pressure (10 hPa
    // where that is less) keep the lift within 0.0002 K of 10 hPa steps at
    // any end pressure, in a tenth of the steps to 500 hPa.
    std::array<float, 2> pl{}, tl{}, out{};
    std::array<int32_t, 2> steps{};
    for (std::size_t j = 0; j < count; ++j) {
        nimbo::thermo::depression_lcl(p[j], t[j], td[j], pl[j], tl[j]);
        // A dew point above the temperature (contradictory data) puts the
        // condensation level below the parcel: the parcel is saturated where
        // it starts.
        if (!(pl[j] <= p[j])) {
            pl[j] = p[j];
            tl[j] = t[j];
        }
        if (pl[j] > p2[j]) {
            const float step = std::max(10.0f, 0.15f * p2[j]);
            // At most 1000 steps: a hostile pressure (1E30) would ask for
            // more than an int holds.
            const float n = std::ceil((pl[j] - p2[j]) / step);
            steps[j] = n <= 1000.0f ? static_cast<int32_t>(n) : 1000;
            tl[j] += 273.15f;
        } else {
            // still unsaturated at p2: the dry adiabat
            float theta = O(t[j], p[j]);
            out[j] = TDA(theta, p2[j]);
        }
    }
    if (steps[0] == 0 && steps[1] == 0) return out;
    const std::array<float, 2> lifted = nimbo::pseudo_lift_pair(pl, tl, p2, steps);
    for (std::size_t j = 0; j < count; ++j)
        if (steps[j] > 0) out[j] = lifted[j] - 273.15f;
    return out;
}

} // namespace

float nimbo::lifted_parcel(float p, float t, float td, float p2) {
    return lift_parcels({p, 0}, {t, 0}, {td, 0}, {p2, 0}, 1)[0];
}

std::array<float, 2> nimbo::lifted_parcels(std::array<float, 2> p, std::array<float, 2> t,
                                           std::array<float, 2> td, std::array<float, 2> p2) {
    return lift_parcels(p, t, td, p2, 2);
}

void SOUNDINGK(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, float& KINX) {
    KINX = kSndMissing;
    const float L = nimbo::lower_standard_level(P, N);
    if (L == 0 || !(P[N - 1] <= 500)) return;
    const float tl = at_pressure(P, T, N, L);
    const float tdl = at_pressure(P, TD, N, L);
    const float t7 = at_pressure(P, T, N, 700);
    const float td7 = at_pressure(P, TD, N, 700);
    const float t5 = at_pressure(P, T, N, 500);
    if (!all_valid({tl, tdl, t7, td7, t5})) return;
    KINX = tl + tdl - (t7 - td7) - t5;
}

void SOUNDINGSWEAT(ProfSpan P, ProfSpan T, ProfSpan TD, int32_t N, ProfSpan WP, ProfSpan WU,
                   ProfSpan WV, int32_t NW, float& SWET) {
    SWET = kSndMissing;
    if (N < 1 || NW < 1) return;
    if (!(P[0] >= 800 && WP[0] >= 800 && P[N - 1] <= 500 && WP[NW - 1] <= 500)) return;
    const float L = P[0] < 900 ? 800.0f : 850.0f;
    const float tdl = at_pressure(P, TD, N, L);
    float dl = 0, fl = 0, d5 = 0, f5 = 0;
    if (!snd_valid(tdl) || !wind_at(WP, WU, WV, NW, L, dl, fl) ||
        !wind_at(WP, WU, WV, NW, 500, d5, f5))
        return;
    float tt = 0, ct = 0, vt = 0;
    SOUNDINGTOTALS(P, T, TD, N, tt, ct, vt);
    if (!snd_valid(tt)) return;
    // 0.017 radians a degree, as the index has always been computed.
    const float s =
        (dl >= 130 && dl <= 250 && d5 >= 210 && d5 <= 310 && d5 - dl >= 0 && f5 >= 15 && fl >= 15)
            ? std::sin((d5 - dl) * 0.017f)
            : -0.2f;
    SWET =
        20 * (std::max(tt, 49.0f) - 49) + 12 * std::max(tdl, 0.0f) + 2 * fl + f5 + 125 * (s + 0.2f);
}

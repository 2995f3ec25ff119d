/*
 * Asks the sounding parameter library for one point's shear, mean wind, storm motion and helicity,
 * and returns winds in the grids' terms. Layer heights become pressures for the wind calls, and
 * the library's knots, pointing where the wind comes from, become m/s pointing where it goes. The
 * sounding must already be in SNDBLK. The caller picks one motion of the pair and passes it back
 * in for the helicity.
 */
#include "diagnostics/convective/shear_motion.h"

#include <cmath>

#include "core/grid/missing.h"
#include "diagnostics/convective/convective_grid.h"
#include "sounding/library/wind.h"
#include "sounding/params/access.h"
#include "sounding/params/layer_wind.h"
#include "sounding/params/profile.h"
#include "sounding/params/reuse.h"
#include "sounding/params/storm.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"

namespace nimbo {

namespace {

// The pressure of a height above ground: the ground level's own at 0.
float pressure_at(float height) {
    // The ground's pressure is read straight from its own level, without a lookup by height.
    if (height == 0.0f) return SNDBLK.levels[static_cast<std::size_t>(SFC())][snd::kPres];
    return I_PRES(MSL(height));
}

} // namespace

bool sounding_wind_difference(float bottom, float top, float& du, float& dv) {
    float b = pressure_at(bottom), t = pressure_at(top), dir = 0, mag = 0;
    if (!snd_valid(b) || !snd_valid(t)) return false;
    WIND_SHEAR(b, t, du, dv, dir, mag);
    // Tested before the scaling below, which would change a missing marker into an
    // ordinary-looking number.
    if (!snd_valid(du) || !snd_valid(dv)) return false;
    // The library's components point where the wind comes from.
    du /= -kSoundingKnots;
    dv /= -kSoundingKnots;
    return true;
}

bool sounding_mean_wind(float bottom, float top, float& u, float& v) {
    const float b = pressure_at(bottom), t = pressure_at(top);
    if (!snd_valid(b) || !snd_valid(t)) return false;
    const snd::ProfileView view;
    snd::mean_wind_npw(*view, b, t, u, v);
    if (!snd_valid(u) || !snd_valid(v)) return false;
    u /= -kSoundingKnots;
    v /= -kSoundingKnots;
    return true;
}

SupercellMotion sounding_supercell_motion() {
    SupercellMotion m;
    float ru = 0, rv = 0, lu = 0, lv = 0, dir = 0, spd = 0;
    BUNKERS_STORM_MOTION(ru, rv, dir, spd);
    BUNKERS_LEFT_MOTION(lu, lv, dir, spd);
    // One missing component of either mover leaves both unset, so valid covers all four numbers.
    if (!snd_valid(ru) || !snd_valid(rv) || !snd_valid(lu) || !snd_valid(lv)) return m;
    // The library's components point where the motion comes from.
    m.valid = true;
    m.right_u = -ru / kSoundingKnots, m.right_v = -rv / kSoundingKnots;
    m.left_u = -lu / kSoundingKnots, m.left_v = -lv / kSoundingKnots;
    return m;
}

bool sounding_helicity(float depth, float cu, float cv, float& total, float& positive) {
    float dir = 0, spd = 0;
    DDFF(cu, cv, dir, spd);
    float lower = 0, upper = depth, negative = 0;
    // The motion arrives in m/s but the speed goes in as knots. The total is written even when the
    // result is false, so callers must test that first.
    total = HELICITY(lower, upper, dir, spd * kSoundingKnots, positive, negative);
    return snd_valid(total) && snd_valid(positive);
}

} // namespace nimbo

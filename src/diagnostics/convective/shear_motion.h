// The shear grids' values that the sounding parameter library forms from a
// point's sounding, held in SNDBLK (the caller stores it, and keeps a
// snd::SoundingReuse alive meanwhile): so that a grid point and the
// sounding of the same column give the same shear, storm motion and
// helicity. Winds in m/s, heights in metres above the ground.
#pragma once

namespace nimbo {

// The wind at `top` less the wind at `bottom` (a bottom of 0 is the ground
// level); false where either end has no wind.
bool sounding_wind_difference(float bottom, float top, float& du, float& dv);

// The plain mean wind of the layer, at every twentieth of its depth in
// pressure; false without one.
bool sounding_mean_wind(float bottom, float top, float& u, float& v);

// The supercell motions of the sounding library (BUNKERS_STORM_MOTION and
// BUNKERS_LEFT_MOTION): the pressure-weighted mean wind of the lowest 6 km
// 7.5 m/s off to the right or the left of its shear. Not valid without a
// mean wind or a shear.
struct SupercellMotion {
    bool valid = false;
    float right_u = 0, right_v = 0, left_u = 0, left_v = 0;
};
SupercellMotion sounding_supercell_motion();

// Storm-relative helicity (m2/s2) from the ground to `depth` for the motion
// (cu, cv): the sum of the layers' terms and of their positive ones; false
// without a value.
bool sounding_helicity(float depth, float cu, float cv, float& total, float& positive);

} // namespace nimbo

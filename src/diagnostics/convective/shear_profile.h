// One grid point's wind profile for the shear grids: the levels of the
// point's column that the layer selects, and what is formed from them (layer
// means, the shear across the layer, the cumulative shear and the storm
// motions from the winds at fixed heights).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nimbo {

// The kinds of layer a shear grid is taken over; bottom and top are hPa,
// metres or kelvin.
enum class ShearLayerKind { kPressure, kHeight, kIsentropic };
struct ShearLayer {
    ShearLayerKind kind = ShearLayerKind::kHeight;
    float bottom = 0.0f, top = 0.0f;
};

// Pressure (hPa), height (m above sea level) and wind (m/s) of the selected
// levels, bottom first.
struct WindProfile {
    std::vector<float> p, z, u, v;
    std::size_t size() const { return p.size(); }
    void clear();
    void add(float pres, float hght, float uu, float vv);
};

// The levels of point `point` of the collected columns (`nlev` levels of
// `points` points) that the layer selects: a pressure layer from the level
// whose pressure is the bottom exactly, upward while the pressure is at
// least the top (none when no level has the bottom's pressure); a height
// layer the levels from bottom to top inclusive, up to the first level above
// the top; an isentropic layer every level. A level with a missing pressure,
// height or wind is left out.
void select_profile(std::span<const float> column, int32_t nlev, std::size_t points,
                    std::size_t point, const ShearLayer& layer, WindProfile& out);

// The ground under a point: its surface height, or where that is missing the
// profile's lowest level (9.9E31 for an empty profile).
float profile_ground(float surface, const WindProfile& prof);

// The pressure-weighted mean wind over the first `levels` levels (the
// trapezoid of each pair weighted by its pressure depth); false with fewer
// than two levels or no depth.
bool layer_mean_wind(const WindProfile& prof, std::size_t levels, float& u, float& v);

// The number of levels up to and including the first one at least `depth`
// metres above `ground` (all of them when none is), at least 2.
std::size_t levels_through(const WindProfile& prof, float ground, float depth);

// The sum of |wind difference| over the consecutive pairs up to and
// including the first level at least `top` above `ground`; 9.9E31 with
// fewer than two levels.
float cumulative_shear(const WindProfile& prof, float ground, float top);

// The storm motions of a profile from its winds at the 33 table heights
// (500 to 16500 m), each height filled where two consecutive levels enclose
// it; heights not filled are left out of every mean and sum.
struct StormMotion {
    bool valid = false; // at least three heights, a shear and a mean wind
    float right_u = 0, right_v = 0, left_u = 0, left_v = 0;
    bool layer_valid = false; // table heights within the layer
    float layer_u = 0, layer_v = 0;
    // Storm-relative sums of the pairs up to `depth_km` km: all terms and
    // the positive ones, with the right and the left mover.
    float sher = 0, shel = 0, shor = 0, shol = 0;
};
// `bottom` and `top` bound the layer-mean wind; the sums run over the pairs
// of heights from 500 m to `depth_km` km.
StormMotion storm_motion(const WindProfile& prof, float bottom, float top, int32_t depth_km);

} // namespace nimbo

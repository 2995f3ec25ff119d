// One grid point's wind profile for the shear grids: the point's levels from
// the ground up, the levels a layer selects from them, and what is formed
// from those (layer means, the shear across the layer, the cumulative
// shear).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sounding/analysis/sndprof.h"

namespace nimbo {

// The kinds of layer a shear grid is taken over; bottom and top are hPa,
// metres above the ground or kelvin.
enum class ShearLayerKind { kPressure, kHeight, kIsentropic };
struct ShearLayer {
    ShearLayerKind kind = ShearLayerKind::kHeight;
    float bottom = 0.0f, top = 0.0f;
};

// Pressure (hPa), height (m above sea level) and wind (m/s) of levels,
// bottom first.
struct WindProfile {
    std::vector<float> p, z, u, v;
    std::size_t size() const { return p.size(); }
    void clear();
    void add(float pres, float hght, float uu, float vv);
};

// A point's sounding from the ground up as the shear grids take it: a first
// (surface) level without a height or a wind is left out, so that the
// lowest level above the ground that has them is the bottom.
void shear_sounding(SndProf& s);
// The levels of a point's sounding (the ground first, as the column
// soundings are built: no level below it) that have a pressure, a height
// and a wind.
void sounding_winds(const SndProf& s, WindProfile& out);
// The ground of a point's sounding: the height of its first level (the
// level the sounding parameter library measures heights above ground
// from), 9.9E31 when it has none.
float sounding_ground(const SndProf& s);
// The levels of point `point` of collected columns (`nlev` levels of
// `points` points) that have all four values, in the columns' order.
void column_winds(std::span<const float> column, int32_t nlev, std::size_t points,
                  std::size_t point, WindProfile& out);

// The levels of `all` that the layer selects: a pressure layer from the
// level whose pressure is the bottom exactly, upward while the pressure is
// at least the top (none when no level has the bottom's pressure); a height
// layer the levels from bottom to top above `ground` inclusive, up to the
// first level above the top; an isentropic layer every level.
void select_profile(const WindProfile& all, float ground, const ShearLayer& layer,
                    WindProfile& out);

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

} // namespace nimbo

// The search of a potential-vorticity column for the surface of a given
// value, and the quantities interpolated to it.
#pragma once

#include <array>
#include <cstdint>

namespace nimbo {

// The threshold table of the potential-vorticity surfaces: 40 rows of
// 0.5, 0.6, ... 4.4 PVU (row r is (r + 4) x 0.1 in single precision), each
// searched between 0.8 times the surface pressure and 50 hPa.
struct PvThresholds {
    static constexpr int32_t kRows = 40;
    std::array<float, kRows> value{}, top{}, fraction{};
};
const PvThresholds& pv_thresholds();

} // namespace nimbo

// At every point of an NX by NY grid, the layer of a column of NL pressure
// levels (P in hPa, bottom first) where the potential vorticity Q first
// reaches the table row equal to TARGET, and a quantity at that point of
// the column. For the row of threshold S (THRESH, with its upper pressure
// limit PTOP and lower-limit fraction PFRAC of the surface pressure PSFC):
//   M = 1 + (levels with p >= PFRAC x PSFC), N = (levels with p >= PTOP);
//   searching down from l = N-1 to M, the layer (l, l+1) holds the surface
//   when Q(l) <= S < Q(l+1) and no level from W up to l-1 has Q above S,
//   W being the number of levels with p >= p(l) + 2500, at least 1 (a
//   missing Q there is passed over).
// With w = (S - Q(l)) / (Q(l+1) - Q(l)) the result is, by KIND:
//   1: F1 interpolated in w;
//   2: the pressure F1 carried hypsometrically from level l over w of the
//      layer's height F2 with the layer-mean temperature F3 (K):
//      F1(l) exp((1 - (T*/F3(l) - 1)/2) (-w (F2(l+1) - F2(l))) / (29.290815 F3(l))),
//      T* = F3 interpolated in w;
//   3: the wind-speed shear of the layer, (|V(l+1)| - |V(l)|) / (F1(l+1) - F1(l))
//      with F1 the height and (F2, F3) the wind.
// OUT is 9.9E31 where no row matches the target, no crossing is found, an
// input the point reads is missing (1.0E25 or more in size) or the result
// is not finite (a layer without depth in kind 3). Each F column is NX by
// NY by NL, laid out like P; unused ones may be null.
void P2PV(int16_t nl, const float* p, const float* q, const std::array<const float*, 3>& f,
          int32_t nrow, const float* thresh, float target, const float* ptop, const float* pfrac,
          const float* psfc, int16_t kind, int32_t nx, int32_t ny, float* out);

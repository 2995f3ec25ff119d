// Column routines of the fields on potential-vorticity surfaces: the search
// for the interval of a monotonic column that holds a value, and the
// entropy and Ertel potential vorticity of a stack of pressure levels in
// height coordinates.
#pragma once

#include <cstdint>

// For each of the M targets ZT, the number of leading values of the column
// X (N values) not above the target when the column ascends (X(N) >= X(1),
// a column of equal values included), not below it when it descends: 0 for
// a target beyond X(1), N for one at or beyond X(N). With N < 1 every
// result is N.
void RSEARCH1(int32_t n, const float* x, int32_t m, const float* zt, int32_t* l);

// Entropy and potential vorticity of a column stack. Every array holds N
// levels of NX by NY points (i fastest, then j, then the level), bottom
// level first: pressure P (hPa) and its x and y derivatives PX, PY
// (hPa/m), temperature T (K, virtual where moisture counts) and TX, TY
// (K/m), height Z (m), wind U, V (m/s) and absolute vorticity ZA (1/s).
// At every level and point:
//   S  = 1004.6 ln(T / 200) - 287.05 ln(P / 1000)      (= cp ln(theta / 200))
//   Q  = (ZA dS/dz - dV/dz dS/dx + dU/dz dS/dy) / (100 P / (0.2857356 T))
//        the potential vorticity over theta (K m^2 / kg s / K),
//   PV = Q 2.0E8 exp(S / 1004.6), Ertel potential vorticity in PVU,
// with the vertical derivatives taken between the levels just below and
// above the point (further where levels lie within 5 m), one-sided at the
// bottom and top levels, and dS/dx = 1004.6 TX / T - 287.05 PX / P (y
// alike). A point whose inputs are missing (1.0E25 or more in size, or not
// a number), whose T or P is not positive, or whose bracket has no depth
// gets 9.9E31.
void PVETC(int16_t n, const float* p, const float* px, const float* py, const float* t,
           const float* tx, const float* ty, const float* z, const float* u, const float* v,
           const float* za, float* s, float* q, float* pv, int32_t nx, int32_t ny);

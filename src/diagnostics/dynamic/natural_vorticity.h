// Relative vorticity split in natural coordinates of the flow, and the
// trough and jet axes drawn from the parts.
//
// At a point whose wind blows towards the direction beta (radians clockwise
// from north, CALC_REFDIR), each neighbour's wind is projected on beta
// (PT_DIR) to the speed s along the flow; the shear vorticity is -ds/dn
// across it (n to the left of the flow):
//
//   SHR = cos(beta) ds/dx - sin(beta) ds/dy,    CRV = zeta - SHR
//
// with zeta = dv/dx - du/dy. The differences are centred over twice the
// map spacing "DMAP" (CALGRIDINT). Solid rotation at the rate nu gives
// SHR = CRV = nu; a jet u(y) SHR = -du/dy and CRV = 0; a free vortex
// v = K/r SHR = -K/r^2 and CRV = K/r^2.
//
// Flags and results (the companion goes into the second grid):
//   1 "SHRRVRT"  SHR            2 "SHRAVRT"  SHR + f
//   3 "CRVRVRT"  CRV            4 "CRVAVRT"  CRV + f
//   5 "TROFAXIS" A = -V.grad(CRV) where the flow curves cyclonically
//                (1E5 CRV >= 0.25) and B = u dA/dx + 100 v dA/dy >= 0; A = 0
//                marks the trough axis. Companion: the same at calm-u
//                points (u = 0) only.
//   6 "JETAXIS"  S = 1E5 SHR where u grad(S).j - v grad(S).i >= 0 and the
//                speed is at least 12 m/s (u not 0); S = 0 marks the jet
//                axis. Companion: the same at westerly points (u > 0).
//   7 "JETANGLE" the angle (degrees) between the wind and the isolines of
//                S, where the wind blows; 9.9E31 at calm points.
// The frames of zeta, SHR, CRV and A are continued linearly from the
// interior (corners from their edge neighbours); those of the flag 5-7
// results row by row, then column by column. A point that reads a wind
// beyond +-1E20 or another missing input is 9.9E31.
#pragma once

#include "diagnostics/statuses.h"

#include <cstdint>

namespace nimbo {

struct NaturalWind {
    int32_t nx = 0, ny = 0;
    const float* u = nullptr;    // m/s
    const float* v = nullptr;    // m/s
    const float* dmap = nullptr; // m between neighbouring points
    const float* f = nullptr;    // Coriolis parameter (1/s)
};

// The field of the flag into `result` (NX by NY) and, for flags 5 and 6,
// the companion into `companion` (untouched for the other flags). A flag
// outside 1..7 or a grid without interior points gives 9.9E31.
void natural_vorticity(const NaturalWind& in, int16_t flag, float* result, float* companion);

} // namespace nimbo

// The direction (radians clockwise from north) towards which (UC, VC)
// blows; components whose square is below 1.1920929E-7 count as none.
void CALC_REFDIR(float uc, float vc, float& dir);
// The component of (UP, VP) along the direction DIR.
void PT_DIR(float up, float vp, float dir, float& s);

// The stack words "SHRRVRT" ... "JETANGLE" (flags 1-7) of the wind (U, V):
// the result into RESULT (which may be U), the companion of flags 5 and 6
// into COMPANION (which may be V); the caller keeps the stack count. Fetches
// "DMAP" and "FFFF"; STATUS kNoFailure, or the failing fetch's status with 9.9E31 in
// RESULT (and COMPANION for flags 5 and 6).
void CALCVTCYTROUGH(const float* u, const float* v, float* result, float* companion, int32_t nx,
                    int32_t ny, int16_t flag, nimbo::DiagnosticStatus& status);

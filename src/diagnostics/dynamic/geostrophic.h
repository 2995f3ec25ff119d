// The geostrophic wind of a height field, and the two winds built from the
// current forecast hour and the next one of the open file:
//
//   geostrophic         Vg = (g/f) k x grad(Z):  ug = -(g/f) dZ/dy, vg = (g/f) dZ/dx
//   isallobaric         (1/f) k x dVg/dt:        u = (vg1 - vg2) / (f dt), v = (ug2 - ug1) / (f dt)
//   inertial-advective  (1/f) k x (V1.grad)V2:   u = -B / f, v = A / f,
//                       A = U1 dU2/dx + V1 dU2/dy, B = U1 dV2/dx + V1 dV2/dy
//
// with g = 9.80616 m/s2, f the Coriolis grid "FFFF", dt the step between
// the two hours in seconds, and the derivatives DDX and DDY over the map
// spacing "DMAP". Where |f| is below 1E-5 (the equator) every geostrophic
// quantity is 9.9E31, and so is every point that reads a missing input.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

inline constexpr float kGeostrophicGravity = 9.80616f; // m/s2
inline constexpr float kLeastCoriolis = 1.0E-5f;       // 1/s; below it no geostrophic wind

// ug, vg of the height Z (NX by NY) over the window I1..I2, J1..J2, with
// DINT the interval grid and F the Coriolis grid; 9.9E31 outside the
// window. `zx` (when given) receives dZ/dx as DDX leaves it.
void geostrophic_wind(const float* z, const float* dint, const float* f, int32_t nx, int32_t ny,
                      int16_t i1, int16_t i2, int16_t j1, int16_t j2, float* ug, float* vg,
                      float* zx = nullptr);

} // namespace nimbo

// The geostrophic wind of the height in the top slot N of the stack: ug
// replaces it, vg goes into slot N+1, dZ/dx into the scratch slot N+2; the
// slots are named "UGEO" and "VGEO" and the count becomes N+1. DINT and F
// may lie in the stack's scratch slots above N+2. IERR kNoFailure, or
// kNoRoomOnStack with nothing changed when the stack is empty or has no
// slot N+2.
void WGEOSX(nimbo::GrdStk& stack, const float* dint, const float* f, int16_t i1, int16_t i2,
            int16_t j1, int16_t j2, nimbo::DiagnosticStatus& ierr);

// "ISAL" and "INAD": the executor has raised the count to T; the wind goes
// into slots T and T+1 and the count becomes T+1 ("ISAL" names them "UGEO",
// "VGEO"). They read the request's hour h1 and the next hour h2 of the
// file's hour table, "DMAP" and "FFFF", and at the request's level "HGHT"
// (or "PSYM" where there is none) at both hours (ISAL) or "UGRD" and "VGRD"
// at both hours (INAD). The request's words are back as they were on return.
// IERR: kNoFailure; kNoSecondHour with the stack unchanged when the file has
// one hour, or the request's hour is its last or not one of its hours (a
// message in text row 2 and the log); kNoSuchSlot when slot T+1 does not
// exist; otherwise the status of the fetch that failed, with 9.9E31 in slots
// T and T+1 and the count T.
void CALCISAL(nimbo::GrdStk& stack, nimbo::DiagnosticStatus& ierr);
void CALCINAD(nimbo::GrdStk& stack, nimbo::DiagnosticStatus& ierr);

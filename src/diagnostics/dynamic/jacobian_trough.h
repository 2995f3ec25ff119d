// Three small grid diagnostics of the work-grid stack:
//
//   Jacobian ("JCBN")        J = dA/dx dB/dy - dA/dy dB/dx of the top two
//                            grids (A below, B on top), over the map
//                            spacing "DMAP";
//   geostrophic stream-      1.0493139 x the height at the request's level;
//   function ("GSTRM")
//   trough/ridge vector      from the nine heights around each interior
//   ("TRVC")                 point (the shape of the height surface): a
//                            vector of length m x 1E10 along half the angle
//                            of (e', h'), its sense chosen by the sign of
//                            the curvature; 1.0E37 on the frame and next to
//                            an unusable height.
//
// A point that reads a missing input (above 1E25) is 9.9E31 in the
// Jacobian and the streamfunction; in the trough/ridge vector a height
// above 1E25 is unusable.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The marker of the trough/ridge vector's frame and unusable points.
inline constexpr float kTroughRidgeNone = 1.0E37f;

// J of A and B (NX by NY each) into `out`.
void jacobian(const float* a, const float* b, const float* dmap, int32_t nx, int32_t ny,
              float* out);

// "TRVC": the count becomes 2 and the trough/ridge vector of "HGHT" at the
// request's level goes into slots 1 (u) and 2 (v), whatever was stacked.
// GX and GY are twice "DMAP" (CALGRIDINT). kNoFailure, or the status of
// the first fetch that failed (then both slots 9.9E31); kNoSuchSlot when
// the stack has no scratch slot for the height.
DiagnosticStatus trough_ridge_word(GrdStk& stack);

} // namespace nimbo

// The Jacobian of slots N-1 (A) and N (B) into slot N-1; the count becomes
// N-1. Fewer than two grids: nothing changes. "DMAP" is fetched; without
// it the result is 9.9E31.
void CALCJCBN(nimbo::GrdStk& stack);

// "GSTRM": the executor has raised the count to T; slot T := 1.0493139 x
// "HGHT" (9.9E31 where the height is missing). IERR kNoFailure, kNoSuchSlot
// when slot T does not exist, or the height fetch's status (slot T then 9.9E31).
void CALSTRM(nimbo::GrdStk& stack, nimbo::DiagnosticStatus& ierr);

// The trough/ridge vector of the height Z into OUTU and OUTV (all NX by NY),
// with GX and GY the x and y interval grids.
void TROFRIDGEVECTOR(float* outu, float* outv, const float* gx, const float* gy, int32_t nx,
                     int32_t ny, const float* z);

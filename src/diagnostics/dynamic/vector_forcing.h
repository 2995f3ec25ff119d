// The vector forcing of a pressure level: the divergence of a vector pair
// (Ax, By) times -2R/p,
//
//   K (dAx/dx + dBy/dy),   K = -2E6 x 287.04 / (100 p)   (p in hPa),
//
// the forcing of the omega equation when the pair is a Q-vector (-11,482
// at 500 hPa, -5,741 at 1000 hPa). The derivatives are DDX and DDY over the
// map spacing "DMAP"; a point that reads a missing component, or has no
// spacing, is 9.9E31.
#pragma once

#include <cstdint>

#include "diagnostics/statuses.h"

namespace nimbo {

// The factor K of the pressure p (hPa).
float vector_forcing_factor(float p);

// K(p) times the divergence of (A, B) into `out` (NX by NY each; `out` may
// be A or B).
void vector_forcing(const float* a, const float* b, const float* dmap, float p, int32_t nx,
                    int32_t ny, float* out);

} // namespace nimbo

// The word "VFORCE" of the pair (A, B) at the request's level into RESULT
// (NX by NY, which may be A), at the pressure of the request's level in the
// column of CURRLEV.DSP. The request's words are back as they were on
// return. IERR: kNoFailure; kLevelListUnreadable; kTooFewLevels below 5
// column levels; kForcingLevelNotInColumn ("CALCVFORCE: LEVEL NOT IN
// COLUMN" in the log); otherwise the status of the "DMAP" fetch. RESULT is
// written only on kNoFailure.
void CALCVFORCE(const float* a, const float* b, float* result, int32_t nx, int32_t ny,
                nimbo::DiagnosticStatus& ierr);

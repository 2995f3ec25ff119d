// Frontogenesis of the potential temperature at a pressure level, split in
// natural coordinates of the isentropes: n = grad(theta) / |grad(theta)|
// across them and s = k x n along them. With
//
//   E = du/dx - dv/dy, H = dv/dx + du/dy  (stretching and shearing deformation)
//   delta = du/dx + dv/dy, zeta = dv/dx - du/dy,  G = |grad(theta)|,
//
// theta_p = d(theta)/dp (K/hPa) and Omega the vertical motion (hPa/s), the
// scalar frontogenesis (change of G, "EFG*") has the terms
//
//   deformation  EFGD = -[E (tx^2 - ty^2) + 2 H tx ty] / (2 G)
//   tilting      EFGT = -theta_p (tx Ox + ty Oy) / G
//   convergence  EFGG = -G delta / 2
//
// and the rotational frontogenesis (turning of grad(theta), "RFG*")
//
//   deformation  RFGD = [E tx ty + H (ty^2 - tx^2) / 2] / G
//   tilting      RFGT = theta_p (ty Ox - tx Oy) / G
//   vorticity    RFGV = G zeta / 2
//
// (tx, ty, Ox, Oy the horizontal derivatives of theta and Omega). The total
// is 1E9 times the sum of the three terms; the terms are in K/(m s). Every
// derivative is a centred difference over twice the map spacing "DMAP"
// (DDX, DDY); where G = 0 every term is 0. The frame is continued
// linearly from the interior, each corner along its diagonal.
#pragma once

#include <cstdint>

#include "diagnostics/statuses.h"

namespace nimbo {

enum class Frontogenesis { kRotational, kScalar };

// The planes the terms are formed from (NX by NY each).
struct FrontogenesisInput {
    int32_t nx = 0, ny = 0;
    const float* u = nullptr;       // m/s
    const float* v = nullptr;       // m/s
    const float* theta = nullptr;   // K, at the level
    const float* theta_p = nullptr; // K/hPa, at the level
    const float* omega = nullptr;   // hPa/s
    const float* dmap = nullptr;    // m between neighbouring points
};

// Flag 1 the total (x 1E9), 2 the deformation term, 3 the tilting term, 4
// the vorticity (rotational) or convergence (scalar) term, into `out`
// (NX by NY). 9.9E31 where an input the point reads is missing, and
// everywhere for another flag or a grid without interior points.
void frontogenesis(const FrontogenesisInput& in, Frontogenesis kind, int16_t flag, float* out);

} // namespace nimbo

// The stack words "RFGN", "RFGD", "RFGT", "RFGV" (CALCROTFRNTG) and "EFGN",
// "EFGD", "EFGT", "EFGG" (CALCESCALARFRNTG), flags 1 to 4, of the wind
// (U, V) at the request's level into RESULT (which may be U; NX by NY; the
// caller keeps the stack count). They read the column of CURRLEV.DSP,
// "THTA" at the level and its neighbours in it (the level and the one
// above at the bottom, the level and the one below at the top), "OMEG"
// (hPa/s, as field evaluation delivers it) and "DMAP"; the request's words
// are back as they were on return. IERR: kNoFailure;
// kLevelListUnreadable; kTooFewLevels below 5 column levels;
// kFrontogenesisLevelNotInColumn;
// otherwise the status of the fetch that failed. RESULT is 9.9E31 on a
// failure.
void CALCROTFRNTG(const float* u, const float* v, float* result, int32_t nx, int32_t ny,
                  int16_t flag, nimbo::DiagnosticStatus& ierr);
void CALCESCALARFRNTG(const float* u, const float* v, float* result, int32_t nx, int32_t ny,
                      int16_t flag, nimbo::DiagnosticStatus& ierr);

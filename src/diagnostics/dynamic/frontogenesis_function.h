// The kinematic frontogenesis function of the potential temperature at the
// request's level in the wind (u, v), in the form of the dilatation axis:
//
//   FRTG = (D cos(2 beta) - delta) G x 1.08E10
//
// that is 2 x 1.08E10 x F with F = G (D cos(2 beta) - delta) / 2 the
// change of G = |grad(theta)| following the flow, where
//
//   E = du/dx - dv/dy, H = dv/dx + du/dy   stretching and shearing deformation
//   D = sqrt(E^2 + H^2), delta = du/dx + dv/dy
//
// and beta is the angle between the isentropes and the axis of dilatation,
// which lies at a = atan2(H, E) / 2 from the x axis:
//
//   sin(beta) = (cos(a) dtheta/dx + sin(a) dtheta/dy) / G   (held to -1..1).
//
// Confluence along the isentropes (beta = 0) sharpens them whatever the
// grid's orientation. Where G = 0 the result is 0. Every derivative is DDX
// or DDY over the map spacing "DMAP"; a point that reads a missing input,
// itself or through a difference, is 9.9E31.
#pragma once

#include "diagnostics/statuses.h"

#include <cstdint>

namespace nimbo {

// (D cos(2 beta) - delta) G of one point from the wind's derivatives and
// the gradient (tx, ty) of theta; 0 where the gradient vanishes.
double frontogenesis_rate(double ux, double uy, double vx, double vy, double tx, double ty);

// The frontogenesis function of theta in (u, v) into `out` (NX by NY; it
// may be `u` or `v`).
void frontogenesis_function(const float* u, const float* v, const float* theta, const float* dmap,
                            int32_t nx, int32_t ny, float* out);

} // namespace nimbo

// "FRTG": the frontogenesis function of the wind (U, V) at the request's
// level into OUT (the executor passes the lower slot of the wind as U and
// as OUT, and lowers the count by one on kNoFailure). Reads "THTA" at the
// level and "DMAP". IERR kNoFailure, or the status of the first fetch that failed
// with 9.9E31 in OUT.
void CALCFRTG(const float* u, const float* v, float* out, int32_t nx, int32_t ny,
              nimbo::DiagnosticStatus& ierr);

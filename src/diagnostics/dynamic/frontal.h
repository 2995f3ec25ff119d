// Frontal zone and frontal advection of a moist potential temperature at
// the request's level, both left in a new slot of the work-grid stack.
//
// Frontal zone ("FNZN"), from the wet-bulb potential temperature theta_w:
// G = |grad(theta_w)|, (Gx, Gy) = grad(G), H = |grad(G)|. At each interior
// point the axis of grad(G) is the doubled-angle mean of the point and its
// four neighbours,
//
//   phi = atan2(sum 2 Gx Gy / H, sum (Gx^2 - Gy^2) / H) / 2
//
// (points where H = 0 have no axis and are left out of the sums), and the
// result is -5E8 times the change of the along-axis component
// N = Gx cos(phi) + Gy sin(phi) across the point:
//
//   -5E8 [cos(phi) (N(i+1,j) - N(i-1,j)) + sin(phi) (N(i,j+1) - N(i,j-1))].
//
// It is largest where the gradient of theta_w tightens fastest, on the warm
// side of a front. The frame repeats the nearest interior column, then row.
//
// Frontal advection ("FNADVTA", "FNADVTW"): -Vg.grad(theta) in K/s, with
// the geostrophic wind of the height (geostrophic.h) and theta the
// saturated equivalent potential temperature (flag 1) or the wet-bulb
// potential temperature (any other flag).
//
// Every derivative is DDX or DDY over the map spacing "DMAP"; a point that
// reads a missing input is 9.9E31.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The frontal zone of theta_w (NX by NY) into `out`; no interior point
// gives 9.9E31 everywhere.
void frontal_zone(const float* theta_w, const float* dmap, int32_t nx, int32_t ny, float* out);

// -Vg.grad(theta) of the height Z into `out`; `f` the Coriolis grid.
void frontal_advection(const float* theta, const float* z, const float* dmap, const float* f,
                       int32_t nx, int32_t ny, float* out);

} // namespace nimbo

// The executor has raised the count to T; the result goes into slot T and
// nothing else of the stack changes. WRKNAM's result word is 0 while they
// run and 1 when they end. IERR kNoFailure; kNoSuchSlot when slot T does not exist; otherwise
// the status of the first fetch that failed ("DMAP", the potential
// temperature through THETAE, and for the advection "FFFF" and "HGHT"),
// with 9.9E31 in slot T.
void FRNTZONE(nimbo::GrdStk& stack, nimbo::DiagnosticStatus& ierr);
void FRNTADVCT(nimbo::GrdStk& stack, int16_t flag, nimbo::DiagnosticStatus& ierr);

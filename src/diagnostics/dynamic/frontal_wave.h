// Frontal wave and front speed of the wet-bulb potential temperature
// theta_w at the request's level, both pushed on the work-grid stack. With
// G = |grad(theta_w)| and (Gx, Gy) = grad(G):
//
//   frontal wave ("FNTW"):  dG/dx dA/dy - dG/dy dA/dx,  A = Vg.grad(theta_w)
//   front speed ("FNSP"):   (du/dx Gx + dv/dx Gy,  du/dy Gx + dv/dy Gy)
//
// with Vg the geostrophic wind of the height (geostrophic.h) and (u, v)
// the wind at the level. Every derivative is DDX or DDY over the map
// spacing "DMAP"; a point that reads a missing input, itself or through a
// difference, is 9.9E31, and so is every point of the frontal wave that
// reads a geostrophic wind where |f| is below 1E-5. Where theta_w is
// uniform both are 0.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The frontal wave of theta_w and the height Z (NX by NY) into `out`; `f`
// the Coriolis grid.
void frontal_wave(const float* theta_w, const float* z, const float* dmap, const float* f,
                  int32_t nx, int32_t ny, float* out);

// The front speed of theta_w in the wind (u, v) into (su, sv).
void front_speed(const float* theta_w, const float* u, const float* v, const float* dmap,
                 int32_t nx, int32_t ny, float* su, float* sv);

} // namespace nimbo

// The executor has raised the count to T. "FNTW" (FRNTWAVE) puts the
// frontal wave into slot T; "FNSP" (FRNTSPEED) puts the front speed's u
// into slot T and its v into slot T+1 (the executor then raises the count
// once more). Nothing else of the stack changes; WRKNAM's result word is 0
// while they run and 1 when they end. IERR kNoFailure; kNoSuchSlot when a
// slot does not exist; otherwise the status of the first fetch that failed ("DMAP", for
// the wave "FFFF", theta_w through THETAE, then "HGHT", or "UGRD" and
// "VGRD"), with 9.9E31 in the slots.
void FRNTWAVE(nimbo::GrdStk& stack, nimbo::DiagnosticStatus& ierr);
void FRNTSPEED(nimbo::GrdStk& stack, nimbo::DiagnosticStatus& ierr);

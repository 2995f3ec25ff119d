// Static stability of a layer on the whole grid ("BVFS", "BVFQ", "BVFP"):
//
//   N^2 = g / theta_mean x (theta_top - theta_bottom) / (z_top - z_bottom)
//
// (s^-2), its root N (s^-1) and the period 2 pi / N (s). The layer is the
// request's layer in a plan view, or the section levels at the pair index
// and the next one in a section. Its two words are of one kind:
//   - isentropic ("I300"): theta from the codes, the depth from the
//     pressures of the two surfaces, 29.271399 theta_mean (p_mean /
//     1000)^0.2857143 (p_bottom - p_top) / p_mean;
//   - constant height ("H030"): the codes' numbers are hundreds of metres
//     (of feet with the feet option, turned into metres here);
//   - pressure: the depth from "HGHT" at both levels, or, without heights,
//     29.271399 T_mean (p_bottom - p_top) / p_mean from "PRES" and "TMPK";
//     theta from "THTA" at both levels, as for constant height.
// Everything keeps its sign, so an unstable layer has N^2 < 0; N and the
// period are 9.9E31 there, and the period where N^2 = 0. A point with a
// missing input, no depth or no mean theta is 9.9E31.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// N^2 of the layer's planes (NX by NY values each) into `out`: `theta` the
// mean potential temperature, `dtheta` top less bottom, `dz` top less
// bottom in metres; then FLAG 2 turns it into N and FLAG 3 into the period.
void brunt_vaisala(const float* theta, const float* dtheta, const float* dz, std::size_t np,
                   int32_t flag, float* out);

} // namespace nimbo

// FLAG 1 N^2, 2 N, 3 the period, into slot NGRID of the stack (the caller
// has raised the count). PAIR selects the section levels in a section.
// WRKNAM's result word is 0 while it runs and 1 after; the request's words
// are back as they were. IERR: kNoFailure; kBvfMixedLayer ("BVF: LAYER
// WORDS OF DIFFERENT KINDS" in the log); kNoSuchSlot when slot NGRID does
// not exist; else the status of the first fetch that failed. On a failure
// the slot holds 9.9E31.
void CALCBVF(nimbo::GrdStk& grid, int32_t flag, int16_t ngrid, int32_t pair,
             nimbo::DiagnosticStatus& ierr);

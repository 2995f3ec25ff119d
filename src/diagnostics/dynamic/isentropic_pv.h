// Isentropic potential vorticity of the layer between two isentropic
// surfaces ("IPVO", "IPVU") and its advection by the layer-mean wind
// ("IPVA").
//
//   Q = g (zeta + f) (theta_top - theta_bottom) / (p_bottom - p_top)
//
// with g = 9.80616, the pressures in Pa and zeta the relative vorticity of
// the layer-mean wind (the stack word "RVRT" of the kinematic operator over
// "DMAP"); the pressures and winds of the two surfaces come from the
// isentropic interpolation MAKTHT.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "diagnostics/statuses.h"

// The layer's field into slot NGRID of the work-grid stack `grid` (NX by NY
// slots; MAKTHT works in the slots from NGRID+1 up). BOTTOM and TOP are the
// layer's level codes ("I300": the letter and three digits of potential
// temperature), WORD the command word: "IPVO" Q (K m^2 / kg s), "IPVU" Q in
// PVU (x 1.0E6), "IPVA" the advection -(u dQ/dx + v dQ/dy) at the interior
// points (centred over twice "DMAP") and Q on the frame. A point gets
// 9.9E31 where its pressures, winds, f or spacing are missing, where the
// two surfaces meet (no pressure difference), or where a difference reads
// such a point. DiagnosticStatus kNoFailure; kIsentropicLayerRefused, with a log line and
// 9.9E31 in the slot, when a code has no three digits, both codes name one
// surface, MAKTHT refuses a field or a map field is missing. The request's
// words are back as they were on return.
void CALCIPV(float* grid, int32_t nx, int32_t ny, int16_t ngrid, const nimbo::C4& bottom,
             const nimbo::C4& top, const nimbo::C8& word, nimbo::DiagnosticStatus& status);

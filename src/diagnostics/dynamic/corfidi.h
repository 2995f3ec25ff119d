// Corfidi vector: the motion of the upwind-propagating part of a convective
// system, the mean wind of the cloud layer (850, 700, 500 and 300 hPa) less
// the 850 hPa wind, in m/s.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

// The vector of the four levels' winds (each u then v, NX by NY values)
// into `u` and `v`; 9.9E31 where any wind is missing.
void corfidi_vector(const float* const winds[8], std::size_t np, float* u, float* v);

} // namespace nimbo

// The executor has raised the count to T. FLAG 1 ("CFDV"): u into slot T and
// v into slot T+1 (the executor raises the count once more); 2 ("CFDVU") u,
// 3 ("CFDVV") v into slot T. IERR kNoFailure; kNoSuchSlot when a slot does not exist; else the
// status of the first wind fetch that failed, the slots then 9.9E31. The
// request's level word is as it was.
void CALCCORFIDI(nimbo::GrdStk& stack, int16_t flag, nimbo::DiagnosticStatus& ierr);

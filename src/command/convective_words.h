// The executor's words of the convective grids that are built: moist
// absolutely unstable layers, lids, the MCS probability, slantwise CAPE,
// and the shear and storm-motion grids of a layer of the wind profile.
#pragma once

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// Pushes the grid (or pair) of the word. 0 when the word is none of these,
// 1 done, -1 the routine failed or the stack is full (the failure path).
int convective_word(GrdStk& stack, const C10& w);

} // namespace nimbo

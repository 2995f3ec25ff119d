// Where the lifted indices are read: a run stores them at the ground (SFC)
// or over its lowest layer, under names that differ from run to run.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/format/fixed_text.h"

namespace nimbo {

// The names and levels a lifted index ("LIFT" or "LFTX") that the level
// asked does not hold is tried at, in order: the name asked where the open
// file stores it (at the ground, else at its one level), then the ground's
// LIFT, LFT4, LFTS (and LFTX for LIFT), then LIFT of the lowest 15 hPa.
std::vector<std::pair<C8, C4>> lifted_index_tries(const C8& asked, int32_t hour);

} // namespace nimbo

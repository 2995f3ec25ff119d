// The generic operators of the command language: words that act on the
// grids at the top of the work-grid stack without naming a quantity
// (statistics, clipping, smoothing, point-wise functions, components,
// copies and exchanges, sums, differences, tendencies over the request's
// hours and products, rate conversions), and the two listing words.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// Results of GCMDS.
inline constexpr int32_t kOperatorDone = 1000;
inline constexpr int32_t kOperatorFailed = 1900; // too few grids, no statistic, stack full
inline constexpr int32_t kListingDone = 998;     // the caller ends its group

} // namespace nimbo

// Carries out `word` (its first 8 characters) on `stack`, whose count is
// `ngrid` in and out. Status 1000 done, 1900 the word could not be carried
// out (nothing changed), 998 a listing was made, 0 the word is no generic
// operator.
void GCMDS(nimbo::GrdStk& stack, int32_t nx, int32_t ny, int16_t& ngrid, const nimbo::C10& word,
           int32_t& status);

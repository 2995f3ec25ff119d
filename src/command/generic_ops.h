// The generic operators of the command language: words that act on the
// grids at the top of the work-grid stack without naming a quantity
// (statistics, clipping, smoothing, point-wise functions, components,
// copies and exchanges, sums, differences, tendencies over the request's
// hours and products, rate conversions), and the two listing words.
#pragma once

#include <cstdint>
#include <string>

#include "command/statuses.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

// Carries out `word` (its first 8 characters) on `stack`, whose count is
// `ngrid` in and out. Status kOperatorDone done, kOperatorFailed the word
// could not be carried out (nothing changed), kListingDone a listing was
// made, kNoFailure the word is no generic operator.
void GCMDS(nimbo::GrdStk& stack, int32_t nx, int32_t ny, int16_t& ngrid, const nimbo::C10& word,
           nimbo::OperatorStatus& status);

namespace nimbo {

// What a generic operator needs of the stack and `held` grids lack: "ABSV
// NEEDS A FIELD ON ITS RIGHT, AS IN "ABSV TEMP 850" - THE STACK HOLDS
// NONE". Empty for a word that is no generic operator, or whose grids are
// there.
std::string operator_needs(const C10& word, int held);
// What a generic operator takes of the stack, as a reason says it: "TWO
// FIELDS ON ITS RIGHT, AS IN "SDIF TEMP 850 TEMP 500""; empty for a word
// that is no generic operator or takes no grid.
std::string operator_takes(const C10& word);
// True for a generic operator that makes one grid of two or more it takes
// (a difference, a speed, a component, a dot product).
bool makes_one_grid_of_several(const C10& word);

} // namespace nimbo

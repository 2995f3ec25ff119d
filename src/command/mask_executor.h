// The mask executor: turns the mask part of a command line (the text from
// "POSMASK" or "NEGMASK" on) into the mask grid. The part is a sequence of
// groups in parentheses joined by "AND", "OR" or "NOT"; each group runs
// through the executor's word chain on a stack of its own, and where the
// executor would draw, its grid is folded into the mask instead.
#pragma once

#include <array>
#include <cstdint>

#include "command/mask_grid.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/format/fixed_text.h"

namespace nimbo {

// Groups one mask part holds at most.
inline constexpr int32_t kMaskGroups = 50;

// The mask executor's state kept from one call to the next.
struct MexBlk {
    std::array<C555, kMaskGroups> groups{};        // the group texts
    std::array<C4, kMaskGroups + 1> combination{}; // entry k-1: the word of group k
    WordList list;                                 // the running group's words
    int32_t nwords = 0;
    bool first_call = true;
};
extern MexBlk MEXBLK;

} // namespace nimbo

// Evaluates the mask part `text` (consumed) into `mask`, which it first
// sets all false for "POSMASK" and all true for "NEGMASK", and turns the
// matching mask switch on. nx, ny: the display grid, given back as they
// came. Status out: kNoFailure; kGroupDrewNothing after a failed group (the mask keeps
// what the groups before it put in, the switch stays on); kLineListed after a listing.
void MASKDOIT(nimbo::C555& text, nimbo::MaskGrid& mask, int32_t& nx, int32_t& ny,
              nimbo::LineStatus& status);

// The command executor: runs one overlay group. The language is written in
// prefix order, so the words are walked from the last to the first: a
// keyword changes a setting or acts on the work-grid stack, any other word
// is a parameter name fetched into the next slot. What is left on the stack
// is then drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "command/group.h"
#include "command/records.h"
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {

// The executor's state kept from one group to the next.
struct ExcBlk {
    int16_t previous_count = 0;      // stack count of the last drawing ("LAST")
    bool pair_in_line_order = false; // its pair was stacked u above v
    int32_t saved_overlay = 0;       // "SCLR"
    int32_t overlay_at_entry = 0;
    bool interval_keep = false; // "CISV" / "CINX"
    bool dump = false;          // "DUMP": write GRIDS.OUT at the next drawing
    int32_t dump_word = 0;      // index of the "DUMP" word (the parameter follows it)
    char saved_delim = ' ';     // "CONT"
    bool first_call = true;
    C10 word; // the current word
    int32_t nwords = 0;
    // The section display: the set-ups' sizes and how many grids the last
    // level pass sampled into the section array (SCTARR).
    SctSiz section_sizes;
    int32_t sampled = 0;
    // The kind of the last animation at its start (0 before the first).
    int32_t animation = 0;
};
extern ExcBlk EXCBLK;

// The command-group state of a line: the ensemble statistic (0 none, 1
// mean "EAVG", 2 variance "EVAR", 3 standard deviation "ESTD"), the member
// count, the ensemble and last-member switches, the stack count carried by
// "CONT" and the continuation switch.
struct GrpBlk {
    int32_t kind = 0;
    int32_t members = 1;
    bool ensemble = false;
    bool last_member = true;
    int16_t carried = 0;
    bool continuation = false;
};
extern GrpBlk GRPBLK;

// True when the line holds the status bar while it runs: a line of more
// than one word with "SFIL" or a word beginning "FIL", "FI+" or "FI-".
bool holds_status_bar(const WordList& line);

} // namespace nimbo

// Executes one group and draws it. Status in: kGroupOfMacro while a macro
// runs; out: kNoFailure, or kGroupDrewNothing when the group drew nothing.
void DOIT(nimbo::GroupCall& call);

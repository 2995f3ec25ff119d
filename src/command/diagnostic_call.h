// What the executor hands a diagnostic word over with, and how the word
// ends.
#pragma once

#include <cstdint>

#include "command/diagnostic_table.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// What the executor hands over with a word.
struct DiagnosticCall {
    GrdStk& stack;
    ExecutorKind kind = ExecutorKind::kCommand;
    int32_t level_pass = 1;    // the section's level pass (1 in plan view)
    C8* dash_option = nullptr; // the drawing's dash option ("DDFF", "DDDD"); null: none
};

enum class DiagOutcome {
    kNotMine, // no diagnostic word: on down the chain
    kDone,    // carried out (or refused with a box): the next word
    kFailed,  // the failure path; the routine or the executor has said why
};

} // namespace nimbo

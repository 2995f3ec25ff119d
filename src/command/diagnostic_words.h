// The diagnostic words of the executors' chain: a word found in the
// diagnostic table (diagnostic_table.h) is carried out on the work-grid
// stack, its routine reached through diagnostic_routines.h.
#pragma once

#include <string>

#include <cstdint>

#include "command/diagnostic_call.h"
#include "command/diagnostic_table.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// True while the section-relative words are tried: in a time section, or
// with a cross-section line of some length.
bool section_words_apply();
// Where the section-relative words are not tried: what to tell a user who
// wrote one ("XREL IS A WORD OF CROSS SECTIONS ..."); empty for any other
// word, or inside a section.
std::string section_word_outside(const C10& word);

DiagOutcome diagnostic_word(DiagnosticCall& call, const C10& word);

} // namespace nimbo

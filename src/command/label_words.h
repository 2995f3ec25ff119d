// The label-position words ("LTM3", "LPL2", "LNDF" ...): requests for the
// title lines of the next picture.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

// A label-position word: the first three letters LTM, LPL, LFL, LDN, LFD,
// LMN, LFO, LLN, LLL, LWT or LSN, or LNDF and LDEF.
inline bool is_label_word(const C10& w) {
    if (w == "LNDF" || w == "LDEF") return true;
    for (const char* p :
         {"LTM", "LPL", "LFL", "LDN", "LFD", "LMN", "LFO", "LLN", "LLL", "LWT", "LSN"})
        if (w.view().starts_with(p)) return true;
    return false;
}

} // namespace nimbo

// Records the label request `code` (the word's first three characters) at
// text row `number` (1..29) for the title lines of the next picture. At
// most 12 requests; "LPL" and "LFL" are refused in a section display,
// "LLL" and "LSN" in plan view: the refusal shows on the top text row and
// the log for a 3-second pause, and nothing is recorded.
void LBLCMD(const nimbo::C3& code, int32_t number);

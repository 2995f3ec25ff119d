// The screen text commands: TXT draws a line of text on a text row, LTX
// keeps one for the next picture's labels, TRX and WRX move and draw the
// label pages.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"

// `word` is "TXT", "LTX", "TRX" or "WRX"; `row` the row of TXT and LTX
// (LTX gives back max(row, 1)); the words and delimiters of the line.
void SCRNTXT(const nimbo::C3& word, int32_t& row, std::span<const nimbo::C10> words,
             std::span<const char> delims, int32_t nwords);

namespace nimbo {

// The line of a TXT or LTX command from its word slots: characters 6 to 10
// of the first slot, its delimiter, then the next slots (up to the 17th)
// with theirs; cut at 80 characters and left-justified.
std::string text_work_line(std::span<const C10> words, std::span<const char> delims,
                           int32_t nwords);

} // namespace nimbo

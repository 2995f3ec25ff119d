// The screen text commands: TXT draws a line of text on a text row, LTX
// keeps one for the next picture's labels, TRX and WRX move and draw the
// label pages.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

// `word` is "TXT", "LTX", "TRX" or "WRX"; `row` the row of TXT and LTX
// (LTX gives back max(row, 1)); the words and delimiters of the line.
void SCRNTXT(const nimbo::C3& word, int32_t& row, std::span<const nimbo::C10> words,
             std::span<const char> delims, int32_t nwords);

// The flag words: display, contour, level and output switches of the
// request. So far the ensemble statistic words (served by the processor's
// member loop), the section level words ALVL, ULVL and XLVL, and the
// value-format words (accepted, without effect yet) are known.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// Results of FLGSET.
inline constexpr int32_t kFlagHandled = 1000;
inline constexpr int32_t kFlagStop = 999;   // handled, the group ends
inline constexpr int32_t kFlagFailed = 900; // not carried out, the line ends

} // namespace nimbo

// Interprets the word at `index` (1-based) of `words`; `consumed` counts
// the operand words it took. Result 1000, 999, 900, or 0 when the word is
// no flag word.
void FLGSET(nimbo::GrdStk& stack, int32_t nx, int32_t ny, int16_t& ngrid,
            std::span<nimbo::C10> words, std::span<char> delims, int32_t& index, int32_t& consumed,
            int32_t& result, int32_t length);

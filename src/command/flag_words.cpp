#include "command/flag_words.h"

using namespace nimbo;

void FLGSET(GrdStk&, int32_t, int32_t, int16_t&, std::span<C10> words, std::span<char>,
            int32_t& index, int32_t& consumed, int32_t& result, int32_t) {
    consumed = 0;
    result = 0;
    if (index < 1 || index > static_cast<int32_t>(words.size())) return;
    const C10& w = words[static_cast<std::size_t>(index - 1)];
    if (w == "EAVG" || w == "EVAR" || w == "ESTD") result = kFlagHandled;
}

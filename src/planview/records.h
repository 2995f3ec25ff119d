// Label state that the text conversions read: the hemisphere letters and the
// selector table. The rest of the label state comes with the title lines.
#pragma once

#include <array>
#include <cstdint>

namespace nimbo {

struct LblCom {
    // N, S, E, W once the labels are initialised; NULs before.
    std::array<char, 4> hemisphere{'\0', '\0', '\0', '\0'};
    // hem_select[selector-1][kind][k]: letter numbers (1..4) of the positive
    // (k = 0) and negative (k = 1) side; kind 0 latitude, 1 longitude.
    std::array<std::array<std::array<int16_t, 2>, 2>, 2> hem_select{
        {{{{1, 2}, {4, 3}}}, {{{1, 2}, {3, 4}}}}};
};

inline LblCom LBLCOM;

} // namespace nimbo

// The section level list: the levels a cross or time section works
// through, filled by the section set-ups and the user level lists.
#pragma once

#include <array>
#include <cstdint>

#include "core/fixed_text.h"

namespace nimbo {

struct LvlBlk {
    static constexpr int kMaxLevels = 1000;
    int16_t NPLVL = 0;                 // number of levels in the list
    std::array<C4, kMaxLevels> PLVL{}; // level codes, entry k-1 is level k
};

inline LvlBlk LVLBLK;

} // namespace nimbo

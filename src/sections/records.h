// The section level list: the levels a cross or time section works
// through, filled by the section set-ups and the user level lists.
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

struct LvlBlk {
    static constexpr int kMaxLevels = 1000;
    int16_t NPLVL = 0;                 // number of levels in the list
    std::array<C4, kMaxLevels> PLVL{}; // level codes, entry k-1 is level k
};

// The named hour list: the hours a time section or an hour list steps
// through; the hour stepping also keeps the open file's hour count here.
struct FhrBlk {
    static constexpr int kMaxHours = 19;
    int16_t NTIM = 0;                       // number of hours
    std::array<int16_t, kMaxHours> TIM{};   // hours, entry k-1 is hour k
    int16_t TINC = 0;                       // increment
    C4 display_level;                       // level code of the current display (the listing)
};

inline LvlBlk LVLBLK;
inline FhrBlk FHRBLK;

} // namespace nimbo

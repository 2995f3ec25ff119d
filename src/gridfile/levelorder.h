// Level ordering: the levels of the open file's level list (in the file's
// order, all kinds mixed) as a column in vertical order, bottom first.
//
// A pressure code is one whose first character is none of B, M, Z, U, H, I,
// S, Y, P, E, W (for ORDERLEVEL not T either) and whose fourth character is
// a digit; its value is the code read as an integer (" 850" is 850). Codes
// that cannot be read are not taken. Output codes are re-written
// right-justified in four characters. Equal values keep the list's order.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

namespace nimbo {

inline constexpr int32_t kMaxOrderedLevels = 1000;
using LevelColumn = std::array<C4, kMaxOrderedLevels>;
using LevelValues = std::array<int32_t, kMaxOrderedLevels>;

// The one trigger of the thinned column: a cross or time section is on
// display (MODBLK's display-kind word 2 or more).
bool section_display_active();

} // namespace nimbo

// " SFC" entries, then pressure levels 1000 down to 1 hPa. `values` is not
// written; `nsfcbl` is always 0. At most the first 1000 entries of the list
// are read (n is clamped to the list's size as well).
void ORDERLEVELSFC(std::span<const nimbo::C4> list, int32_t n, nimbo::LevelColumn& codes,
                   nimbo::LevelValues& values, int32_t& count, int32_t& nsfcbl);
// Pressure levels 1000 down to 10 hPa with their values; while a section is
// on display only levels whose third character is 0 or 5, at most 24.
void ORDERLEVELNONBL(std::span<const nimbo::C4> list, int32_t n, nimbo::LevelColumn& codes,
                     nimbo::LevelValues& values, int32_t& count, int32_t& nsfcbl);
// " SFC" entries, boundary layers by depth 1 to 200 ("B015"), then pressure
// levels 1000 down to 10 hPa; `nsfcbl` is 1 when a " SFC" entry was present
// plus the number of list codes that begin with B.
void ORDERLEVEL(std::span<const nimbo::C4> list, int32_t n, nimbo::LevelColumn& codes,
                int32_t& count, int32_t& nsfcbl);

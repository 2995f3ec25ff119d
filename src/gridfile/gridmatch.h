// Whether a data file's grid fits the grid on display.
#pragma once

#include <cstdint>

#include "core/fixed_text.h"

// Status 0 nothing compared, 10 the grids fit, 100 they differ.
//
// Stand-in until grid matching is built: it answers "the grids fit" (10)
// after copying the name into FILBLK's slot name and clearing WAFSFLG.
void GRIDMATCH(bool open_flag, const nimbo::C60& name, int32_t unused, const nimbo::C60& path,
               int32_t& status);

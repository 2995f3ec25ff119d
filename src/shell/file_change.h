// File > Change Processed Data File: the open data files in the "Grid File
// Change" dialog; the one chosen becomes current through the file word
// FInn.
#pragma once

#include <cstdint>

// nx, ny: the size of the displayed window of the (new or unchanged)
// current grid.
void CHANGEFORECASTFILE(int32_t& nx, int32_t& ny);

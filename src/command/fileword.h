// The command words that open a data file and change to another open file.
#pragma once

#include <cstdint>

// OPEN: opens the file named on the command line (CMDLINE) into a new slot.
// Status 0 on success (also when the grid differs); -99, 1..9998 failures
// (reported); 9999 the user gave up.
void CMDOPEN(int32_t& status);

// Makes the open file in `slot` (clamped to 1..99) current again. Status 0
// success, 99 success on a different grid (redraw everything), else the
// opener's failure.
void REOPEN(int16_t slot, int32_t& status);

// "LFIL", "FILS": lists the open data files.
void LSTFIL();

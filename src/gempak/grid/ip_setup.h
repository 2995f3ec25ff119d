// The package set-up of the GEMPAK reader. Nothing in the program runs it:
// the tables start in the empty state it sets, and it serves to put them
// back there.
#pragma once

#include <cstdint>

// IP_INIT, then the grid file tables of the 8 files and the front end's
// tables cleared (the access counter goes on).
// The program does not call it: its tests do.
void IP_GEMPK(int32_t& iret);
// IN_BDTA, then IP_DFLT.
void IP_INIT(int32_t& iret);
// The data-management tables, units and cache to their empty state.
void IN_BDTA();
// Reads up to 200 names (8 characters at the start of each line, upper
// case) from GEMGLB.NTS, or else $GEMNTS/GEMGLB.NTS, both in the program
// folder; st -3 when the file holds more (the first 200 are kept). No file:
// no names, st 0.
void IP_DFLT(int32_t& iret);
// The front end's tables to their empty state.
void DG_INTL();

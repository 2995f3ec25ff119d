// The package set-up of the GEMPAK reader. Nothing in the program runs it:
// the tables start in the empty state it sets, and it serves to put them
// back there.
#pragma once

#include <cstdint>

#include "gempak/statuses.h"

// IP_INIT, then the grid file tables of the 8 files and the front end's
// tables cleared (the access counter goes on).
// The program does not call it: its tests do.
void IP_GEMPK(nimbo::GempakStatus& iret);
// IN_BDTA, then IP_DFLT.
void IP_INIT(nimbo::GempakStatus& iret);
// The data-management tables, units and cache to their empty state.
void IN_BDTA();
// Reads up to 200 names (8 characters at the start of each line, upper
// case) from GEMGLB.NTS, or else $GEMNTS/GEMGLB.NTS, both in the program
// folder; kIpTooManyNames when the file holds more (the first 200 are
// kept). No file: no names, kNoFailure.
void IP_DFLT(nimbo::GempakStatus& iret);
// The front end's tables to their empty state.
void DG_INTL();

// The working directory of a GEMPAK grid file: its grids listed as hours,
// levels and parameters in the slot of the file, its grid made the current
// navigation, like the directory of a processed grid data file.
#pragma once

#include <cstdint>
#include <span>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/statuses.h"

// Builds the directory of the GEMPAK file `name` (a bare name lies in the
// data directory). `work` holds one presence table; `istart` and
// `next_free` are the directory's start record and the next free record of
// GRIDRCTY.DAT. kNoFailure, or kFileOpenedOtherGrid when the navigation on
// display changed.
// A file the program cannot display (its projection, its navigation, a
// grid list that cannot be read or is empty, a directory too large, no
// slot left) is refused with kFileFailed and a box naming file and reason:
// nothing is written and the state on display is kept; the reason is left
// in OPNSTA's message.
void GRDDRXGEMPAK(const nimbo::C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
                  int32_t& istart, int32_t& next_free, nimbo::FileStatus& status);

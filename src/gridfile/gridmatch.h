// Grid matching: does a data file's grid fit the grid on display?
#pragma once

#include <cstdint>
#include <string>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/statuses.h"

// open_flag (bit 0) set: the file at `path` is being opened and its grid is
// read from record 1; clear: the current file's slot record is read. The
// file's projection word and reference longitude are compared with NAVBLK's
// (which is never changed). status: kGridsFit, kGridsDiffer (a line says
// the grid is recalculated) or kGridsNotCompared (the file
// could not be read or its grid type is not listed). Sets KGDBLK's WAFSFLG
// for a WAFS grid and FILBLK's slot name; the third argument is not used.
void GRIDMATCH(int32_t open_flag, const nimbo::C60& name, int32_t unused, const std::string& path,
               nimbo::GridFitStatus& status);
// The same with the path in its 60-character field (trailing blanks are not
// part of the path); a path longer than 60 characters needs the form above.
void GRIDMATCH(int32_t open_flag, const nimbo::C60& name, int32_t unused, const nimbo::C60& path,
               nimbo::GridFitStatus& status);

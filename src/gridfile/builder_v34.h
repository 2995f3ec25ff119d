// The directory builder of version-3 and version-4 processed grid data
// files: finds or reuses the file's slot, walks the header file's record
// groups, writes the working directory, derives the grid's navigation and
// keeps the hour index of the run's field inventory (INVTAB) for the grid
// reader. The run directory is reached by its full path below the data
// directory; the process's working directory is never changed.
#pragma once

#include <cstdint>
#include <span>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/pgdfile.h"
#include "gridfile/statuses.h"

// status out: kNoFailure, kFileOpenedOtherGrid (its navigation differs from
// the previous file's), kFileFailed (the reason is in the log).
void GRDDRX3(const nimbo::C60& name, int32_t& nx, int32_t& ny, std::span<int16_t> work,
             int32_t max_dir, int32_t& istart, int32_t& next_free, nimbo::FileStatus& status);

namespace nimbo {
// Fills INVTAB from the inventory of the run `year`-`month`-`day`-`hour`
// of the file `name`: 0, or 4 when the inventory cannot be opened.
nimbo::FileStatus read_hour_index(const C45& name, int32_t year, int32_t month, int32_t day,
                              int32_t hour);
// Every field file the hour index of the data file `name` names holds the
// records its inventory entries point to, one grid of the window `first`
// gives in each: kCutShort for the first that ends before them (said as
// refuse_cut_file says it); kOpenError for one that holds no whole number
// of such records (the window disagrees with the records the converter
// wrote, said in a box); else 0.
nimbo::FileStatus check_field_files(const C60& name, const PgdHeader& first);
} // namespace nimbo

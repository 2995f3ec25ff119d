// What the files of the grid file layer share among themselves.
#pragma once

#include <cstdint>

#include "gempak/grid/tables.h"
#include "gempak/statuses.h"

namespace nimbo::gd {

// Closes the data-management file of a file number and frees its entry;
// the status of the close.
GempakStatus close_file(int32_t iflno);

// Builds the time list of an open file from its column headers. Once the
// table is full the walk goes on counting only, so a refusal can name the
// count.
struct TimeCount {
    int64_t times = 0, grids = 0;
};
TimeCount build_time_list(int32_t iflno);
// One grid of a time: its count grows, or the time goes in at its place.
void add_time(GdFile& file, const Grdtim& time);

// Builds the column lookup of an open file (the first column in use of each
// set of keys, as the key search finds it).
void build_lookup(int32_t iflno);

} // namespace nimbo::gd

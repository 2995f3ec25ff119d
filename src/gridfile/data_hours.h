// The map fields and the hours and levels that hold data.
//
// A file that carries its map fields (latitudes and longitudes, the grid
// step and the Coriolis parameter: older files, and those whose grid the
// navigation cannot place) has them at every hour, hour 0 included, where
// the opener looks for the latitudes; a run without an analysis then has
// an hour 0 that holds nothing else. Such an hour is no forecast hour: the
// hour list leaves it out, so that no view shows it and stepping,
// animations, sections and the profile export pass it by.
#pragma once

#include <cstdint>
#include <vector>

#include "core/format/fixed_text.h"

namespace nimbo {

// "ALAT", "ALON", "DMAP" or "FFFF".
bool is_map_field(const C8& name);

// For hour index h (from 1) of the open file's hour table: for each level
// of its level table, in table order, how many fields other than the map
// fields it holds. Empty when the directory cannot be read.
std::vector<int32_t> data_field_counts(int32_t h);

// True when hour index h holds map fields and nothing else.
bool map_fields_only(int32_t h);

} // namespace nimbo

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
#include <string>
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

// The forecast hours, in table order, at which the open file holds the
// parameter `name` at some level.
std::vector<int16_t> hours_holding(const C8& name);
// The level codes, in table order, at which the open file holds the
// parameter `name` at forecast hour `hour`; at any hour when that hour
// holds it nowhere. Empty when the file holds it at no level or the
// directory cannot be read.
std::vector<C4> levels_holding(const C8& name, int32_t hour);
// Those levels said for a line that asked for another: "THE DATA FILE
// HOLDS TEMP ONLY AT 2M", "... HOLDS TEMP AT 2M, TROP AND 850", "... HOLDS
// TEMP AT 2M AND 26 PRESSURE LEVELS FROM 1000 TO 10" (of more than six);
// of one held at other hours only, those hours: "THE DATA FILE HOLDS NO
// TPCP AT HOUR 18 - TPCP IS THERE AT HOURS 6, 12 AND 24, AT SFC"; empty
// when it holds it nowhere.
std::string levels_held(const C8& name, int32_t hour);
// The fields of the open file said for a line that asked for one it does
// not hold at any level: "THE DATA FILE HOLDS NO CAPE - ITS FIELDS ARE
// HGHT, TEMP, UGRD ..." (the map fields left out, the first 40 named);
// empty when the file holds `name` or its table cannot be read.
std::string fields_held(const C8& name);

} // namespace nimbo

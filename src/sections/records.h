// The last cross and time sections, as XSCT.INF and TSCT.INF keep them.
// The section level and hour lists are the data-file layer's
// (gridfile/records.h), the section array and points the executor's
// (command/records.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "command/records.h" // SCTARR, SCTPTS
#include "core/format/fixed_text.h"
#include "gridfile/records.h" // LVLBLK, FHRBLK

namespace nimbo {

// The last cross section, as XSCT.INF keeps it: the end points as entered
// (degrees, longitudes positive west, before the nudge that keeps them
// apart), the level source, the level count and level-file word, and the
// station words of the two ends. A file that cannot be read leaves the
// values in place.
struct SectionRecord {
    float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    int16_t level_source = 0, levels = 0;
    C4 level_word, left_station, right_station;
};

// The last time section, as TSCT.INF keeps it: the point (degrees,
// longitude positive west), the level and hour sources, the level count,
// the level- and hour-file words and the point's station.
struct TimeSectionRecord {
    float lat = 0, lon = 0;
    int16_t level_source = 0, hour_source = 0, levels = 0;
    C4 level_word, hour_word, station;
};

extern SectionRecord XSCTREC;

} // namespace nimbo

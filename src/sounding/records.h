// The sounding analysis' records.
#pragma once

#include <cstdint>

#include "gridfile/levelorder.h"

namespace nimbo {

// Parcel options of the profile analysis.
struct PclBlk {
    bool height_feet = false; // heights shown in feet (settings line 8 is "FEET")
    int16_t display_hour = 0; // forecast hour of the display (the listing prints it)
    // Parcel setting: 0 most unstable, 1 surface, 2 mixed-layer mean, 3 a given level.
    int32_t parcel = 0;
    bool virtual_temp = false; // lifted indices with virtual temperatures
    // Written by the grid column collector: 1 when some data of the columns
    // had to be supplied or is missing (the estimated switch), 1 when the
    // surface height was found, and the columns' level list.
    int32_t column_estimated = 0;
    int32_t surface_height = 0;
    LevelColumn column_levels{};
};

inline PclBlk PCLBLK;

} // namespace nimbo

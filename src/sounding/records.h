// The sounding analysis' records.
#pragma once

#include <cstdint>

namespace nimbo {

// Parcel options of the profile analysis.
struct PclBlk {
    bool height_feet = false; // heights shown in feet (settings line 8 is "FEET")
    int16_t display_hour = 0; // forecast hour of the display (the listing prints it)
};

inline PclBlk PCLBLK;

} // namespace nimbo

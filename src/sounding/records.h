// The sounding analysis' records.
#pragma once

namespace nimbo {

// Parcel options of the profile analysis.
struct PclBlk {
    bool height_feet = false; // heights shown in feet (settings line 8 is "FEET")
};

inline PclBlk PCLBLK;

} // namespace nimbo

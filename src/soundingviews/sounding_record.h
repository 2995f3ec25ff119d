// The point views' profile handed to the sounding record: six parallel
// columns, lowest level first, and the level count.
#pragma once

#include <cstdint>
#include <span>

namespace nimbo {

// The profile as an argument list: pressure (hPa), height (m), temperature
// (the views' virtual temperature, C), dew point (the analysis dew point,
// C), wind direction (degrees) and speed (knots).
struct SndProfView {
    std::span<const float> pres, hght, temp, dwpt, drct, sped;
    int32_t n = 0;
};
using SNDPROF = SndProfView;

// Writes columns 1 to 6 of levels 1..n of SNDBLK (n held to the record's
// 500 levels and to the shortest column) and sets the count to n; columns 7
// and 8 and the levels above n are left as they are. An empty profile
// leaves the record, count included, as it was.
void fill_sounding_record(const SNDPROF& profile);

} // namespace nimbo

// The front overlay ("FRNT"): fronts, troughs, highs and lows of the
// bulletin matched to the open observation file's run time.
#pragma once

#include <cstdint>
#include <span>

#include "planview/statuses.h"

// Draws the fronts of the matched bulletin (FRNMATCH) from the front folder;
// every failure is a run-log line, draws nothing and fails the line with
// its reason (the file or setting the fronts need). The status is left
// kNoFailure.
// The smoothing level stays 2 after a regular bulletin, 0 after one in
// tenths of a degree.
void PLOTFRONT(nimbo::DrawStatus& status);
// Draws front `number` (1 to 20) of one kind's latitude and longitude tables
// (point i at (number - 1) + 20 (i - 1), longitudes positive west, brought
// into -180 to 180) with DFRNT; a front of fewer than two points is not
// drawn.
void GFRNT(std::span<const float> lat, std::span<const float> lon, int32_t number, int32_t n,
           nimbo::DrawStatus& status);
// Draws a front through n pixels as the special line of the front code in
// force (DRWBLK.front_code); the special-line attributes are put back.
void DFRNT(int32_t n, std::span<const float> x, std::span<const float> y,
           nimbo::DrawStatus& status);

namespace nimbo {

// The special line and its width class for a front code (hundreds: type,
// tens: strength, units: character): widths 1, 3 and 5 for strengths below
// 4, below 7 and above; aloft types 1, 3, 5 drawn as 0, 2, 4; type 7 1700,
// type 8 1800 (1809 with character 9), type 9 1900, other types
// 1000 + 100 type, plus the character when it is 5 or 8.
struct FrontLine {
    int32_t special = 0, width = 0;
    bool operator==(const FrontLine&) const = default;
};
FrontLine front_line(int32_t code);

} // namespace nimbo

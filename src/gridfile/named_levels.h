// Named level and hour lists: a user's text file that names the levels and
// forecast hours a section, a loop or the first display works through.
//
// A level line is a count in columns 1-2 and up to 19 level names of four
// characters from column 3; an hour line is a count in columns 1-2, 19
// hours of four characters from column 3 and the increment in columns
// 79-80. A name with no digit 1-9 and no capital letter means the surface
// (" SFC").
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <span>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/statuses.h"

// Reads from the caller's positioned stream: mode 1 the level line, 2 the
// hour line, anything else the level line and then the hour line. `levels`
// holds at least 1000 entries; its first 1000 are blanked before a level
// line is read. Status kNoFailure read; kListLineEnded at the end of the
// file; kListLineNotANumber or kListLineBadLayout for a line that is not in
// the layout (a level count above 19 among them).
void RDPLTM(int32_t mode, std::istream& in, int16_t& nplvl, std::span<nimbo::C4> levels,
            int16_t& ntim, std::span<int16_t, 19> hours, int16_t& tinc,
            nimbo::ListLineStatus& status);

// The dates of the open file's pictures: the valid time of a forecast hour
// from the run time in FILBLK, the day of the week and the date text of
// titles.
#pragma once

#include <cstdint>
#include <string>

// Valid date and hour of the current data's run date plus the forecast hour
// (a negative hour gives the run time).
void GTPLTTIM(int32_t forecast_hour, int32_t& year, int32_t& month, int32_t& day, int32_t& hour);
// Weekday 1 = Sunday .. 7 = Saturday; 0 for a year before 1901 (with a note
// in the text rows) or a month outside 1-12.
void DAYNAMID(int32_t year, int32_t month, int32_t day, int32_t& weekday);
// The date text of titles: mode 0 "12 UTC SUN 15 JAN 2023" (or ANALYSIS / nH
// GUESS forms for negative hours), mode 2 "12 UTC 15 JAN 2023", any other
// mode the date alone.
void FMTDAT(int16_t mode, int16_t forecast_hour, std::string& text);

// Hour and level stepping over the open file's hour and level lists
// (CURRTIM.DSP, CURRLEV.DSP), read directly from the files.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/statuses.h"

// Moves `hour` `step` positions forward ('+') or back ('-') in the hour
// list; another direction stays. kNoFailure, or kStepOffList when the step
// ran off the list (the hour is then the first or last of the list). An hour not in the
// list steps from where it would lie: '+' 1 gives the next listed hour, '-'
// 1 the one before. A missing list leaves hour and status untouched; an
// unreadable one logs " ****ERROR READING PARMETERS FROM LVTM". The last two
// arguments are not read.
void SETFHR(char direction, int32_t step, int16_t& hour, nimbo::StepStatus& status, int32_t = 0,
            int32_t = 0);

// Moves `level` through the file's levels in vertical order (surface, then
// pressure 1000 down to 1 hPa), or through 1050..75 hPa by 25 on a file with
// hybrid levels. Isentropic, height, sigma and the other numbered kinds
// (first character I, H, S, Y, E, W, P) change their number by 5 whatever
// the step; a number that would leave 0..999 stays, with kStepOffList.
// kNoFailure, or kStepOffList when the step ran off the list. A missing CURRLEV.DSP logs
// " ****ERROR OPENING CURRLEV.DSP" and leaves level and status untouched.
// The ordered levels are copied into LVLBLK's level list.
void SETLVL(char direction, int16_t step, nimbo::C4& level, nimbo::StepStatus& status, int32_t = 0,
            int32_t = 0);

// The motion of the features of one field between the request's hour and
// the next hour of the file ("CALCSYSMO"), and the wind relative to it
// ("SYSRWIND").
//
// Both hours' fields are smoothed (nine passes of SMOOTH1 at 0.25); each
// contour value between the larger minimum and the smaller maximum, in
// steps of 0.003 of that range, is traced at both hours
// (contour_lines.h). Every point of a line of the first hour is matched
// along the line's normal with the nearest line of the second hour; the
// displacement over the time between the hours is a motion vector, and
// the vectors are analysed onto the grid by BARNES.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

// The system motion of the field NAME (the executor's ten-character
// operand) on the stack GRID (NX by NY). FLAG 1: u and v in m/s into slots
// NGRID+1 and NGRID+2, NGRID raised by 2. FLAG 2: the wind pair in slots
// NGRID-1 and NGRID (also UWIND and VWIND, read before anything is
// written) less the motion, NGRID unchanged. Missing values are 9.9E31.
// The request's hour is back as it was on every path.
// IERR: kNoFailure computed; kSysmoBadHourList (" ****ERROR READING
// PARMETERS FROM LVTM", or " ****CURRENT HOUR NOT IN CURRTIM.DSP");
// kSysmoLastHour; kSysmoNoFieldA/B when the field is not found at the
// request's hour or the next; kSysmoNoResult when CURRTIM.DSP cannot be
// opened, a smoothed field has no spread or too few values, or no contour
// gave a vector; kSysmoNoName for a blank name; kSysmoNoWind for FLAG 2
// without the wind pair; kNoSuchSlot without slot NGRID+2 (FLAG 1). Every
// failure shows its line in text row 2 and the log (but kNoSuchSlot);
// with FLAG 2 the wind slots then hold 9.9E31 (but with kSysmoNoWind).
void CALC_SYSTEM_MOTION(nimbo::GrdStk& grid, int32_t nx, int32_t ny, int16_t& ngrid, int16_t flag,
                        const float* uwind, const float* vwind, std::string_view name,
                        nimbo::DiagnosticStatus& ierr);

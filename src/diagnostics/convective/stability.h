// Stability-index grids, wet-bulb fields and the dew point of a mixing
// ratio.
//
// The grid argument is the base of the work-grid stack; the result goes into
// the given slot (grid + (slot-1) * NX * NY), the slots behind it are
// scratch. Statuses kNoFailure on success.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "diagnostics/statuses.h"

// The stability index of the given name (PWATER in centimetres); sets
// WRKNAM's result status word at its end. The status of the index's
// routine; kColumnLevelsUnreadable or kColumnTooFewLevels when the columns
// cannot be collected; kStabilityNotAvailable for a name without an entry
// in the stability table.
void GETSTAB(const nimbo::C10& name, float* grid, int32_t slot, int32_t nx, int32_t ny,
             const nimbo::C4& level, int16_t hour, int32_t variant,
             nimbo::DiagnosticStatus& status);
// Wet-bulb temperature: variant 1 kelvin, 2 Celsius, 3 Fahrenheit.
void CALCWBT(float* grid, int32_t slot, int32_t nx, int32_t ny, const nimbo::C4& level,
             int16_t hour, int32_t variant, nimbo::DiagnosticStatus& status);
// The wet-bulb zero of every column, from the pressure levels of at least
// 100 hPa at the request's hour: variant 1 its pressure (hPa), 2 its
// temperature (Celsius), 3 its height (m above the ground where the file
// has a surface height at hour 0, above sea level otherwise). A level below
// the ground at a point is left out there; a point with fewer than two
// levels is 9.9E31. Shows its progress in text row 0. DiagnosticStatus
// kLevelListUnreadable when the level list cannot be read; the status of
// the height fetch when no level has one.
void CALCWBZ(float* grid, int32_t slot, int32_t nx, int32_t ny, const nimbo::C4& level,
             int16_t hour, int32_t variant, nimbo::DiagnosticStatus& status);
// A moist potential temperature at the request's level into slot NSLOT
// (the three slots above it are scratch): mode 1 "THTE", 2 "THTS", 3
// "THTM", 4 "THTW", 5 "THTEWB". The status of the first fetch that
// failed.
void THETAE(float* grid, int32_t nx, int32_t ny, int16_t nslot, int16_t mode,
            nimbo::DiagnosticStatus& status);
// Dew point (Celsius) of a mixing ratio and a pressure, point by point;
// 9.9E31 where an input is missing. `out` may be one of the inputs.
void DPTEMP(const float* mixr, const float* pres, int32_t nx, int32_t ny, float* out);

// Thermodynamic fields at every point of a grid, made with the pointwise
// library: potential and virtual potential temperature, virtual temperature,
// condensation pressure, density, wet-bulb temperature, temperature from
// equivalent or plain potential temperature, the condensation level, and the
// virtual-temperature conversion of hybrid-level fields.
//
// Grids are nx by ny values, i fastest. A "block" is a run of consecutive
// grids; grid k of it starts (k - 1) * nx * ny values after its first. A
// point whose input is missing (above 1E30) is 9.9E31 in the result.
// Statuses: 0 success, else the failing fetch's status unless a routine says
// otherwise. With the trace switch on each routine logs its start and end.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "fields/routes.h"
#include "fields/statuses.h"

// Potential temperature (K) at the level: `option` nimbo::kThetaPlain or
// nimbo::kThetaVirtual (fields/routes.h); a stored THTA or THTV is taken as it is (any other option
// computes it at once). An isentropic level ("I310") gives its own value, a
// code with other than digits kLevelNotUnderstood. The result goes into grid `nslot`
// of the block; grids 1 to 3, and behind grid 3 what a dew-point fetch needs
// (eight grids in all), are work space.
void THETA(float* grid, int32_t nslot, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour,
           int32_t option, nimbo::FieldStatus& status);

// Virtual temperature (K) of air with temperature T and dew point TD
// (each below 120 Celsius, else kelvin) at P (hPa); TD = T gives saturated
// air. kNoFailure.
void CALCVTEMP(float* out, const float* T, const float* P, const float* TD, int32_t nx, int32_t ny,
               nimbo::FieldStatus& status);

// Temperature (K) of the saturated parcel with equivalent potential
// temperature THTE (K) at PRES (hPa); 9.9E31 where no potential temperature
// is found. TEMP may be PRES itself.
void TMPTHE(const float* THTE, const float* PRES, int32_t nx, int32_t ny, float* TEMP);
// Temperature (K) on the dry adiabat THTA (K) at PRES (hPa).
void TMPTHP(const float* THTA, const float* PRES, int32_t nx, int32_t ny, float* TEMP);
// Condensation temperature (C) and pressure (hPa) of air with temperature T
// and dew point TD (above 100 kelvin) at P.
void TPLCL(const float* T, const float* TD, const float* P, int32_t nx, int32_t ny, float* TLCL,
           float* PLCL);
// Wet-bulb temperature of air at P (hPa), T (C) and RH (%, taken within 1 ..
// 100), as the diagrams draw it (nimbo::thermo::wet_bulb of the dew point
// the kelvin exponential form gives): opt 2 Celsius, 3 Fahrenheit, any
// other kelvin; 9.9E31 where it cannot be formed.
void CWBT(const float* P, const float* T, const float* RH, int32_t nx, int32_t ny, int32_t opt,
          float* WBT);

// Condensation pressure (opt 1) or the pressure less it (opt 2) at the level
// into grid n of the block, from PRES, TEMP and RELH fetched into grids n+2,
// n+3 and n+4 (the fetches use grids up to n+9). Any other opt writes
// nothing. A failed fetch ends the routine with its status.
void CONDPR(float* grid, int32_t n, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour,
            int32_t opt, nimbo::FieldStatus& status);

// Density (kg/m3) of moist air at the level into grid n of the block, from
// TMPK (grid n+2, kDensityNoTemperature when missing) and SPFH (grid n+3,
// kDensityNoHumidity); the pressure is the level's own on pressure levels,
// else PRES (grid n+4, kDensityNoPressure).
void CALCDENSITY(float* grid, int32_t n, int32_t nx, int32_t ny, const nimbo::C4& level,
                 int16_t hour, nimbo::FieldStatus& status);

// Temperature T (K), specific humidity QOUT (kg/kg) and relative humidity
// RH (%) of air with virtual temperature TV (K) and specific humidity Q
// (kg/kg) at P (hPa).
void TV2TQ(float TV, float Q, float P, float& T, float& QOUT, float& RH);

namespace nimbo {

// The virtual temperature field of field evaluation ("VTMK") at the level:
// TEMP, PRES and DWPT fetched into the grids behind the first, the result
// into the first. kNoFailure or the failing fetch's.
void virtual_temperature_field(float* grid, int32_t nx, int32_t ny, const C4& level, int16_t hour,
                               FieldStatus& status);

} // namespace nimbo

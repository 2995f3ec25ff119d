// Moisture parameters of a level as a grid.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

// The moisture parameter `name` at the level into the first grid of a block
// of six (the others are work space: pressure, relative humidity, dew point,
// specific humidity, mixing ratio):
//   RELH relative humidity (%), DWPT dew point (K), VAPR vapour pressure,
//   SVPR saturation vapour pressure, SDEF saturation deficit (hPa), MIXR and
//   SMIX mixing ratio and its saturation value, SPFH and SSFH specific
//   humidity and its saturation value (kg/kg), LVAP latent heat of
//   vaporisation (J/kg), DPDP, DEPR, DPTD dew-point depression (K), SWPT
//   saturated and WBPT, THTAWB wet-bulb potential temperature (C).
// A stored field of the name is taken as it is. Otherwise it is computed
// from the temperature, the pressure and whichever of relative humidity, dew
// point, specific humidity and mixing ratio the level holds (on the surface
// also at 2 m and 10 m). Any other name leaves the temperature (K).
// kNoFailure; the fetch status when temperature or pressure is missing;
// kNotDerived (and 9.9E31 everywhere) when no moisture field is there.
void MIXR(float* grid, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour,
          const nimbo::C10& name, nimbo::FieldStatus& status);

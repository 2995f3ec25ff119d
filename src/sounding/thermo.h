// Thermodynamic fields at one level, derived from the stored fields.
//
// The grid argument is the base of the work-grid stack: routines that take a
// slot number write their result into slot k (grid + (k-1) * NX * NY) and
// may use the slots behind it as scratch; the others write at the base.
// Statuses 0 on success.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

// The moisture field of the given name (RELH, DWPT, VAPR, SVPR, MIXR, SMIX,
// SDEF, SPFH, SSFH, LVAP, DPDP, WBPT, THTAWB, SWPT, DEPR, DPTD) at the level,
// written at the base; 301 when the mixing ratio cannot be computed.
void MIXR(float* grid, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour,
          const nimbo::C10& name, int32_t& status);
// Potential temperature into the slot: DRVOPT 1 plain, 2 virtual.
void THETA(float* grid, int32_t slot, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour,
           int32_t& status);
// Virtual temperature (K), written at the base.
void CALCVTEMP(float* grid, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour,
               int32_t& status);
// Air density into the slot.
void CALCDENSITY(float* grid, int32_t slot, int32_t nx, int32_t ny, const nimbo::C4& level,
                 int16_t hour, int32_t& status);
// Condensation pressure (variant 1) or its deficit (variant 2) into the slot.
void CONDPR(float* grid, int32_t slot, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour,
            int32_t variant, int32_t& status);
// Temperature (K), specific humidity (kg/kg) and relative humidity (%) of
// air with virtual temperature tv (K) and specific humidity q (kg/kg) at
// pressure p (hPa).
void TV2TQ(float tv, float q, float p, float& t, float& qout, float& rh);

// The level fetch: one stored field at one level and hour, found under the
// names the model files use for it (pressure, precipitation and CIN
// alternates) and brought into the program's units; and the pressure of a
// level when no pressure is stored. The wind pair is fields/wind.h's.
#pragma once

#include <cstddef>

#include <cstdint>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"

// Fills nx by ny values at `grid`, or returns a nonzero status (the last
// reader's). `level` holds the caller's level again on return; SPCBLK's
// current level holds the requested one. `name` may come back rewritten:
// the unit form of a precipitation name (TPCI) as the stored form (TPCP), a
// pressure or CIN name as the alternate that was found. Units: PRES and PMSL
// in hPa, precipitation in the unit its fourth letter asks for, moisture
// floored; missing points stay missing.
void GETLVL(nimbo::C8& name, float* grid, int32_t nx, int32_t ny, nimbo::C4& level, int16_t hour,
            nimbo::FieldStatus& status);

namespace nimbo {
// True for the names GETLVL also finds under other stored names: the
// precipitation unit forms, the pressures and altimeter settings, the CIN
// names.
bool has_stored_alternates(const C8& name);
// The run's field a precipitation word is made of, read at the ground:
// "TPCP" for "TPC06" or "TPCI", "CPCP" and "LPCP" for theirs; blank for
// any other word.
C8 precipitation_source(const C8& name);
// Pa to hPa point by point: the n values above 2000 that are not missing
// divided by 100, the others kept bit for bit.
void pa_to_hpa(float* grid, std::size_t n);
} // namespace nimbo

// Pressure modes of PRES.
enum PresMode : int16_t { kPresLevel = 0, kAltimeterHpa = 10, kAltimeterInches = 11 };

// The pressure of the level in hPa (modes 0 and 10) or inches of mercury
// (11): a constant on pressure levels, from mean-sea-level pressure and
// terrain at the surface, from surface pressure on sigma, boundary-layer and
// height-above-ground levels; the altimeter setting in modes 10 and 11.
// kNoFailure; kLevelNotUnderstood when the level has no rule (the grid is then untouched).
void PRES(float* grid, int32_t nx, int32_t ny, const nimbo::C4& level, int16_t hour, int16_t mode,
          nimbo::FieldStatus& status);

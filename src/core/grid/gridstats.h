// Whole-grid statistics, the point-wise larger or smaller of two grids and
// grid rows written to the log. The min/max line of the text band and the
// dumps to GRIDS.OUT are command/griddump.h's.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/console/statuses.h"
#include "core/grid/statuses.h"

// Statistics of the whole grid; RMISS is the caller's (large, positive)
// missing value. The point (1,1) never enters; -9999, |v| = RMISS and
// |v| > 1E24 are missing; zeros count as 1E-30. IRET: kNoFailure computed,
// kConstantField for a flat field (ASTD 0), kTooFewValues for fewer than two
// present points (AMEAN and ASTD 0).
// AMIN and AMAX are the running values (1.0E30 and -1.0E30 when nothing was
// present).
void GDSTAT(const float* a, int32_t nx, int32_t ny, float rmiss, int32_t& nmiss, float& amin,
            float& amax, float& amean, float& astd, nimbo::GridStatsStatus& iret);
// Over the window, A := max(A, B) (MODE >= 1) or min(A, B) (MODE < 1) where
// neither value is above 1.0E30.
void MAXMIN(float* a, const float* b, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1,
            int16_t j2, int16_t mode);
// Writes the window's rows, top row first, to the log, nine values a line.
// Nothing calls it yet: kept with the routines of its family.
void PRTGRD(const float* a, int32_t nx, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
            std::string_view w1, std::string_view w2);
// Scans values for the first of magnitude 1E-20 or more; no effect.
// The program does not call it: its tests do.
void PRTCHK(const float* values, int32_t n);

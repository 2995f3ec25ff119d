// Interpolation along a profile column: linear, and linear in ln p at a
// pressure, the way the sounding index steps read standard levels.
#pragma once

#include <cstdint>

#include "sounding/analysis/sndprof.h"

// y1 + (x - x1) / (x2 - x1) (y2 - y1).
float INTERP(float y1, float y2, float x1, float x, float x2);
// Y at p, linear in ln p between the first levels i, i+1 with P(i) >= p >
// P(i+1); -999.9 when p <= 0 or no such layer.
float HCOUNT(nimbo::ProfSpan P, nimbo::ProfSpan Y, int32_t N, float p);
// Y at p, linear in ln p: 9.9E31 when p lies outside [P(N), P(1)], Y(1)
// within 0.1 hPa of P(1).
// The program does not call it: its tests do.
void PVALUE(float p, nimbo::ProfSpan P, int32_t N, nimbo::ProfSpan Y, float& value);

namespace nimbo {

// Y at the standard pressure ps: between the first level i (from the
// bottom) with P(i) <= ps and the level below it, linear in ln p; level 1's
// value when ps is P(1). -9999 when no level reaches ps or a value is
// missing.
float at_pressure(ProfSpan P, ProfSpan Y, int32_t N, float ps);

// The lower standard level: 850 hPa, 800 when P(1) is below 900; 0 when
// P(1) is below 800 or there is no level.
float lower_standard_level(ProfSpan P, int32_t N);

} // namespace nimbo

// One step of the interpolation of a field to an isentropic surface: the
// field estimated on the surface from a pair of pressure levels.
#pragma once

#include <cstdint>

// At each of the N points where the surface pressure PS is above 0.001 and
// OUT is still 0 (|OUT| <= 1E-20), the field on the surface of potential
// temperature THETA (K) from the lower level 1 and the upper level 2
// (field F, pressure P in hPa, potential temperature TH), each estimate
// carried along the dry adiabat:
//   E = F + 14.235005 (THETA - TH) ((PS + P) / 2)^0.2857143;
// OUT = E1 where PS >= P1, else E2 where PS <= P2, else the estimates
// weighted by the pressure distance to the other level,
// (E2 |P1 - PS| + E1 |P2 - PS|) / (|P1 - PS| + |P2 - PS|).
// A point still to be filled whose surface pressure or estimate reads a
// missing value (1.0E25 or more in size, or not a number) gets 9.9E31. Every other point keeps its
// value. SPARE is not read.
void VINTSY(const float* f1, const float* f2, const float* p1, const float* p2, const float* ps,
            const float* spare, const float* th1, const float* th2, float theta, float* out,
            int32_t n);

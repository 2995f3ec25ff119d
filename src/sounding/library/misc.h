// Small members of the library: the section level scale, a power, packed
// degrees and the skew-T vertical coordinate.
#pragma once

#include <cstdint>

// Scale for level K of the section level list LVLBLK: 900 + 5200 (ln(p1/pK)
// / ln(p1/pN))^2, from 900 at the first level to 6100 at the last; 1000 when
// a code is not numeric, K is outside the list, the list spans no pressure
// (a single level) or a level number is not above 0.
float VV2CMS(int32_t K);
// X raised to the power Y.
float POW(float X, float Y);

// Members with no caller in the system.

// Degrees to DDDMMMSSS: (1000 D + M) 1000 + S; S is written back into X.
// The program does not call it: its tests do.
double FDEG2DDD(double& X);
// DDDMMMSSS to degrees, keeping the sign.
// The program does not call it: its tests do.
double FDDD2DEG(double X);
// The whole part of (k + 150 - 0.009375 P), k the bottom row of the
// diagram box SKWBLK.
// The program does not call it: its tests do.
float VERT_COORDS(float P);

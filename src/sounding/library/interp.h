// Linear interpolation members (INTERP1 also serves the shear grids).
#pragma once

#include <cstdint>

// Y1 + (X - X1) / (X2 - X1) (Y2 - Y1).
// The program does not call it: its tests do.
float INTERP1(float Y1, float Y2, float X1, float X, float X2);
// The interval of the decreasing list A(1..N) that holds X: 1 when X is
// above A(1), else the first I below N with X > A(I+1), else N.
int32_t PFIND(float X, const float* A, int32_t N);
// Interpolates every point's column linearly to each target: values and
// coordinates are NZ grids of NPTS points (level k at k * NPTS, at most 50
// levels used), out receives NT grids. The interval is PFIND's (the last
// one below the column), the value the lower level's plus the slope times
// the distance from its coordinate.
// The program does not call it: its tests do.
void LININT(const float* values, const float* coords, int32_t npts, int32_t nz,
            const float* targets, int32_t nt, float* out);

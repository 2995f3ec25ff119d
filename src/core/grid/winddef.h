// Grids derived from a wind pair: the meteorological wind direction, the
// combined direction-and-speed code, and the deformation stencils.
//
// Grids are REAL arrays of nx by ny values, i fastest. Directions are
// degrees clockwise from north of where the wind blows from, 0 for calm.
// The stencil routines work on the interior points (2..nx-1, 2..ny-1) with
// the interval grids DX, DY read at the centre point; a neighbour above
// 1E36 makes the point missing (1.0E37). Their differences come from the
// inputs as they were on entry, also when an output is one of the inputs.
#pragma once

#include <cstdint>

// DIR := direction of (U, V) over the window plus the angle ROT(i,j)
// (degrees), the turn of the winds' north from true north: above 0 up to 360 (a wind
// from the north is 360), 0 for calm; |U| > 1E20 gives 1.0E30. DIR may be
// U or V.
void GDRCTN(const float* u, const float* v, const float* rot, float* dir, int32_t nx, int32_t ny,
            int16_t i1, int16_t i2, int16_t j1, int16_t j2);

// OUT := the code DDFF over the window: tens of degrees times 100 plus the
// rounded speed, north coded 36. A missing direction or speed gives 9.9E31.
// OUT may be DIR.
void F2DDFF(const float* spd, const float* dir, float* out, int32_t nx, int32_t ny, int32_t i1,
            int32_t i2, int32_t j1, int32_t j2);

// The deformations of G2G9 and G2G10 are those of "STDF" and "SHDF": the
// stretching du/dx - dv/dy and the shearing dv/dx + du/dy of the wind
// along the grid's axes, each with the grid's metric terms
// (core/grid/metric_terms.h) from DX, the interval grid "DMAP", and DY,
// the intervals along the columns; a point whose own wind is missing is
// missing as one with a missing neighbour is.
//
// Total deformation sqrt(ST^2 + SH^2) at the interior points into OUT; W
// gets 1.0E37 at missing interior points. Every point of OUT, border
// included, is finally scaled by 1E-5 (the interior having been scaled by
// 1E5), so missing interior points hold 1.0E32.
void G2G9(const float* u, const float* v, float* w, const float* dx, const float* dy, int32_t nx,
          int16_t ny, float* out);

// The deformation as a vector (OUT1, OUT2): its length the total
// deformation, its direction the axis of dilatation. Borders are not
// written.
void G2G10(const float* u, const float* v, float* out2, const float* dx, const float* dy,
           int32_t nx, int16_t ny, float* out1);

// Absolute vorticity: relative vorticity plus F; 1.0E37 on the border.
// The program does not call it: its tests do.
void G2G1(const float* u, const float* v, const float* f, const float* dx, const float* dy,
          int32_t nx, int16_t ny, float* out);

// The square root of the largest absolute dot product of the centre wind
// with any of its eight neighbours, starting from OUT's own value.
// Nothing calls it yet: kept with the routines of its family.
void G2G17(const float* u, const float* v, int32_t nx, int16_t ny, float* out);

// Grid operators: point-wise arithmetic over a window of a grid, constant
// grids, distances, rotation of a wind pair, the hemisphere flag, copies and
// the border fill.
//
// Grids are REAL arrays of nx by ny values, i fastest. Windowed operators
// read and write only the points I1 <= i <= I2, J1 <= j <= J2 (1-based);
// every other output point keeps what it held. Input and output may be the
// same array for every point-wise operator.
//
// Each operator keeps its own missing test and missing marker: most read a
// value above 1E25 as missing; GMATH skips values above 1E29. GMULTC and
// GPOWER write 9.9E31 for a missing point, the others 1.0E30.
#pragma once

#include <cstdint>
#include <string_view>

// OUT := K * IN; missing 9.9E31.
void GMULTC(const float* in, float* out, float k, int32_t nx, int32_t ny, int32_t i1, int32_t i2,
            int32_t j1, int32_t j2);
// OUT := K + IN; missing 1.0E30.
void GADDC(const float* in, float* out, float k, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
           int16_t j1, int16_t j2);
// OUT := A + B (IOP >= 0) or A - B (IOP < 0); missing 1.0E30.
void GSUMDF(const float* a, const float* b, float* out, int16_t iop, int32_t nx, int32_t ny,
            int16_t i1, int16_t i2, int16_t j1, int16_t j2);
// OUT := A * B (IOP >= 0) or A / B (IOP < 0, |B| kept at 1E-25 or more, the
// sign of B kept, -0 counting as positive); missing 1.0E30.
void GMLTDV(const float* a, const float* b, float* out, int16_t iop, int32_t nx, int32_t ny,
            int16_t i1, int16_t i2, int16_t j1, int16_t j2);
// OUT := IN ** P; a negative base with P < 1, and any result that is not a
// finite number, give 9.9E31.
void GPOWER(const float* in, float* out, float p, int32_t nx, int32_t ny, int32_t i1, int32_t i2,
            int32_t j1, int32_t j2);
// S := sqrt(U*U + 1E-36 + V*V); missing 1.0E30.
void GMGNTD(const float* u, const float* v, float* s, int32_t nx, int32_t ny, int16_t i1,
            int16_t i2, int16_t j1, int16_t j2);
// Elementary function chosen by an 8-character word ("SINE    ", "COSN    ",
// "TNGT    ", "ATAN    ", "ALOG    ", "LG10    ", "ABSV    ", "ASIN    ",
// "ACOS    ", "EXPP    ", "EX10    ", "INVS    ", "SQRT    "); all eight
// characters must match. Angles in degrees (factor 57.295). Inputs above 1E29
// leave OUT as it was; an unknown word, a value outside the function's domain
// or a result that is not a finite number give 1.0E30.
void GMATH(const float* in, float* out, std::string_view func, int32_t nx, int32_t ny, int16_t i1,
           int16_t i2, int16_t j1, int16_t j2);
// In place: MODE > 0 replaces A >= VAL, MODE <= 0 replaces A < VAL, by VAL
// (|MODE| < 10) or 1.0E30 (|MODE| >= 10). Values above 1E25 are left alone.
void GRPLAC(float* a, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            float val, int16_t mode);
// GRPLAC with VAL = +1E-25 (MODE >= 0) or -1E-25 (MODE < 0).
void ZEROPM(float* a, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            int16_t mode);
// All nx*ny values := VAL, then A(1,1) *= 1.001 (so that a constant grid is
// never exactly flat; the statistics leave (1,1) out).
void ACONST(float* a, int32_t nx, int32_t ny, float val);
// Distance in metres of every point from (LAT0, LON0), degrees; the
// longitude difference is folded into [-180, 180]. DIST may be LAT.
void HDIST(const float* lat, const float* lon, int32_t nx, int32_t ny, float lat0, float lon0,
           float* dist);
// Rotates (U, V), the wind along the grid's axes, in place into the
// components along and to the left of the direction from (X1, Y1) to
// (X2, Y2) in grid coordinates; coincident points change nothing. With the
// interval grids HX (the distance between neighbours along a row, "DMAP")
// and HY (along a column), the direction at each point is that of the
// line's step on the earth there, (X2 - X1) HX by (Y2 - Y1) HY, so that a
// line across a latitude/longitude grid turns with its columns' spacing;
// a point whose intervals are under 1 m or missing takes the grid's.
void ROTATE(float* u, float* v, int32_t nx, int32_t ny, float x1, float y1, float x2, float y2,
            const float* hx = nullptr, const float* hy = nullptr);
// Stores a sign flag of B in the lowest bit of A's values (in place). The
// first letter of MODE: "P" each point's B < 0; "X" each column's B(i,2) < 0;
// "T" B(1,1) < 0; other letters clear the bit. With "X", "T" and others the
// first row and column are left alone; values of 1E25 or more always are.
void HEMIFL(float* a, const float* b, int32_t nx, int32_t ny, std::string_view mode);
// B := A as bit patterns, or with ISWAP != 0 the two grids are exchanged.
void GCOPY(float* a, float* b, int32_t nx, int32_t ny, int32_t iswap);
// B := A, nx*ny values; COPY1 n values. Nothing for a count below 1.
void COPY(const float* a, float* b, int32_t nx, int32_t ny);
// The program does not call it: its tests do.
void COPY1(const float* a, float* b, int32_t n);
// Fills, in each of NZ layers of A(NXD, NYD, NZ), every point of the nx by ny
// grid outside the window with the value of its nearest window edge point.
void FILLIT(float* a, int32_t nxd, int32_t nyd, int32_t nz, int32_t nx, int32_t ny, int32_t i1,
            int32_t i2, int32_t j1, int32_t j2);

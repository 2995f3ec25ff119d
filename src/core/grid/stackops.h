// Operators of the work-grid stack: the command language's calculator
// words. Each consumes its operands from the top of GRDSTK, leaves its
// result in the lowest slot it consumed, adjusts the count and, for most,
// names the result in WRKNAM. Quotients and differences are always top over
// (or minus) second. Slots above the top serve as scratch: KNMTCS and ADVECT
// use one, GRAD two, QUAD one above the grids it filters.
//
// Statuses: kStackDone; kTooFewGrids stacked; kStackFull when the scratch
// slots would lie beyond the stack. In both failures the count and the grids are
// unchanged. Windows (1-based, inclusive) are clipped to the grid.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/grid/gridstack.h"
#include "core/grid/statuses.h"

// Combining operators, over the whole grid. IOP >= 0: product (sum);
// IOP < 0: quotient (difference). Missing points (above 1E25) give 1.0E30.
// Slot N-1 := top op second, named "SPDT"; N := N-1.
void SMLTDV(nimbo::GrdStk& g, int16_t iop, nimbo::StackStatus& status);
// Slot N-1 := top +/- second, named "SSUM"; N := N-1. Always logs the new
// count and the 20 slot names.
void SSUMDF(nimbo::GrdStk& g, int16_t iop, nimbo::StackStatus& status);
// The scalar on top times the wind (u, v) below it: slots N-2, N-1 :=
// S*u, S*v, named "UFLX", "VFLX"; N := N-1.
void SVMLDV(nimbo::GrdStk& g, nimbo::StackStatus& status);
// Winds W1 (N-3, N-2) and W2 (N-1, N): slots N-3, N-2 := W2 +/- W1 by
// component, named "USUM", "VSUM"; N := N-2.
void VSUMDF(nimbo::GrdStk& g, int16_t iop, nimbo::StackStatus& status);
// As VSUMDF with products or quotients, named "UPDT", "VPDT".
void VMLTDV(nimbo::GrdStk& g, int16_t iop, nimbo::StackStatus& status);

// Dot (cross) product of the winds (N-3, N-2) and (N-1, N) over the window
// into slot N-3; a component above 1E20 gives 1.0E30; N := N-3. No name.
void VDOTPR(nimbo::GrdStk& g, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            nimbo::StackStatus& status);
void VCRSPR(nimbo::GrdStk& g, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            nimbo::StackStatus& status);

// Kinematics of the top wind pair, one of the words "DVRG", "RVRT", "SHDF",
// "STDF", "CNVG": the pair is replaced by the field; N := N-1. DXG is the
// interval grid.
void KNMTCS(nimbo::GrdStk& g, const float* dxg, std::string_view word, nimbo::StackStatus& status);
// OUT := the kinematic field of (U, V), the wind along the grid's axes,
// named by WORD over the window: "DVRG" the divergence du/dx + dv/dy,
// "CNVG" its negative (missing points 9.9E31), "STDF" du/dx - dv/dy, "RVRT"
// the vorticity dv/dx - du/dy, "SHDF" dv/dx + du/dy, each with the grid's
// metric terms (core/grid/metric_terms.h: on a latitude/longitude grid
// + u tan(lat)/a in the vorticity, - v tan(lat)/a in the divergence); any
// other word leaves OUT alone. MSCL != 0 first replaces U by FAC*U
// (MSCL > 0) or FAC/U (MSCL < 0).
void KNMTC(float fac, float* u, const float* v, float* out, const float* dxg, int32_t nx,
           int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2, int16_t mscl,
           std::string_view word);

// Advection -V.grad(S) of the scalar on top by the wind (N-2, N-1) into
// slot N-2 over the window (outside it u stays); missing points stay
// 9.9E31. Named "ADVT"; N := N-2.
void ADVECT(nimbo::GrdStk& g, const float* dxg, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            nimbo::StackStatus& status);

// The gradient of the top grid over the window: the top becomes dS/dx and
// dS/dy is pushed above it; N := N+1. No name.
void GRAD(nimbo::GrdStk& g, const float* dxg, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
          nimbo::StackStatus& status);

// One component of the top wind: MODE 1 keeps u on top, any other MODE v
// (u then lies just above the top); N := N-1. Fewer than two grids: nothing.
void UVCOMP(nimbo::GrdStk& g, int32_t mode);

// Row filter of the grid in slot FIRST (and the slot after it when two or
// more grids are stacked): rows 4..NY-3 become BIQUAD of the two rows on
// either side. The count does not change.
void QUAD(nimbo::GrdStk& g, int first);
// (5 (F2 + F3) - F1 - F4) / 8.
// The program does not call it: its tests do.
float BIQUAD(float f1, float f2, float f3, float f4);

// Whole-grid copies and swaps.
void SGRCPY(float* a, float* b, int32_t nx, int32_t ny);
void SGRSWP(float* a, float* b, int32_t nx, int32_t ny);
void VGRCPY(float* u1, float* v1, float* u2, float* v2, int32_t nx, int32_t ny);
void VGRSWP(float* u1, float* v1, float* u2, float* v2, int32_t nx, int32_t ny);
// OUT := the u half (XCMPNT) or v half (YCMPNT) of W, a wind stored as two
// grids one after the other. STATUS := kNoFailure.
// Nothing calls it yet: kept with the routines of its family.
void XCMPNT(const float* w, float* out, int32_t nx, int32_t ny, nimbo::StackStatus& status);
// Nothing calls it yet: kept with the routines of its family.
void YCMPNT(const float* w, float* out, int32_t nx, int32_t ny, nimbo::StackStatus& status);

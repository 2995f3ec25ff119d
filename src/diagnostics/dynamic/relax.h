// Successive over-relaxation solvers for the discrete Poisson equation on a
// rectangular grid, and two grid utilities of the wind partition.
//
// At every interior point (i, j) of the array A the solvers drive the
// residual
//
//   R(i,j) = 1/4 [A(i+1,j) + A(i-1,j) + A(i,j+1) + A(i,j-1)] - A(i,j)
//            - F DX^2 / (4 G(i,j)^2)
//
// to zero: a quarter of the five-point Laplacian of A at spacing DX, minus
// the forcing F scaled by the interval grid G. A solution therefore has
// lap(A) = F / G^2 with the spacing DX in both directions.
//
// One sweep visits the interior rows from south to north and each row from
// west to east, replacing A by A + 1.815 R in place (Gauss-Seidel order:
// the west and south neighbours are already new). A sweep counts the points
// with |R| above TOL; the solve stops after the first sweep that counts
// none, or after ITMAX sweeps (at least one sweep is always made). A solve
// stopped by ITMAX while residuals remain above TOL writes one log line
// with the solver's name, the sweeps made and the largest |R|.
//
// All arrays are 32-bit reals with the first index fastest; NX and NY are
// the sizes of the full grid. A grid without interior points is left as it
// is (one empty sweep is reported).
#pragma once

#include <cstdint>

namespace nimbo {

// How a solve ended.
struct RelaxReport {
    int32_t sweeps = 0;     // sweeps made
    float largest = 0.0f;   // largest |R| of the last sweep
    bool converged = false; // the last sweep counted no |R| above TOL
};

// Over-relaxation factor and the value the streamfunction solve holds at
// the centre point.
inline constexpr float kRelaxOmega = 1.815f;
inline constexpr float kRelaxHeld = 105.0f;

} // namespace nimbo

// Grid-point solver. A and G are NX by NY; the forcing of (i, j) is
// F(i-1, j-1) of an NX-2 by NY-2 array.
// MODE 0: the frame of A is held fixed (DY and B are not read).
// MODE 1: the frame follows the outward normal derivatives B (NX by NY, only
// its edge points are read): A(1,j) = A(2,j) + DX B(1,j), A(NX,j) =
// A(NX-1,j) + DX B(NX,j), A(i,1) = A(i,2) + DY B(i,1), A(i,NY) = A(i,NY-1) +
// DY B(i,NY), each edge point set just before its interior neighbour is
// relaxed and once more from the final interior. The centre point (NX/2,
// NY/2) is held at 105.0: it is relaxed and counted like any point, then
// set back. The four corners are never written.
nimbo::RelaxReport RELAX1(float* a, const float* f, float dx, float dy, int32_t nx, int32_t ny,
                          float tol, int32_t mode, const float* b, const float* g, int32_t itmax);

// Cell-centre solver: A and G are NX-1 by NY-1 with a fixed frame; the
// forcing of (i, j) is F(i-1, j-1) of an NX-3 by NY-3 array. DY, MODE and B
// are not read.
nimbo::RelaxReport RELAX2(float* a, const float* f, float dx, float dy, int32_t nx, int32_t ny,
                          float tol, int32_t mode, const float* b, const float* g, int32_t itmax);

// Grid-point solver with the forcing F(i, j) given at every point (NX by
// NY) and a fixed frame. Afterwards every frame point equal to 0.0 becomes
// 9.9E31; interior points that end at 0.0 are values and stay. SPARE is not
// read.
nimbo::RelaxReport RELAX(float* a, const float* f, float dx, float spare, int32_t nx, int32_t ny,
                         float tol, const float* g, int32_t itmax);

// Staggered wind parts to the grid points. X1 and D1 are row-midpoint
// arrays (NX-2 by NY-1, element (i, j) at (i+1, j+1/2)), X2 and D2
// column-midpoint arrays (NX-1 by NY-2, element (i, j) at (i+1/2, j+1)).
// Inside: O1(i+1,j+1) is the mean of X1/D1 below and above the point,
// O2(i+1,j+1) the mean of X2/D2 west and east of it. The frame of O1
// becomes 9.8E29; the frame of O2 is not written.
void WWINT(const float* x1, const float* x2, float* o1, float* o2, int32_t nx, int32_t ny,
           const float* d1, const float* d2);

// Rows 1 and NY and columns 1 and NX of A become 9.9E31.
void SPCVAL(float* a, int32_t nx, int32_t ny);

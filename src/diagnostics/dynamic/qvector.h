// Q- and F-vectors of the potential temperature at the request's level:
//
//   (Q1, Q2) = -(dV/dx . grad(theta), dV/dy . grad(theta))
//            = -(du/dx tx + dv/dx ty, du/dy tx + dv/dy ty)
//
// with V the geostrophic wind of the height (the Q-vector), the actual wind
// (the F-vector) or the geostrophic wind of the layer's thickness ("PVCT"),
// and (tx, ty) the gradient of theta. No scaling. A vector can be split into
// its part along the isentropes (S) and across them (N), and one component
// taken alone. Every derivative is DDX or DDY over the map spacing "DMAP";
// a point that reads a missing input (or where |f| is below 1E-5 for a
// geostrophic wind) is 9.9E31.
#pragma once

#include <cstdint>

#include "core/grid/gridstack.h"
#include "diagnostics/statuses.h"

namespace nimbo {

enum class QfWind { kActual, kGeostrophic, kThickness };
enum class QfPart { kWhole, kAlong, kAcross };
enum class QfPush { kVector, kU, kV };

// What a flag of the vector words asks for.
struct QfFlag {
    QfWind wind = QfWind::kActual;
    QfPart part = QfPart::kWhole;
    QfPush push = QfPush::kVector;
};

// The meaning of flags 1 ("FVCT") to 19 ("PVCT"); false for any other.
//   1 FVCT   2 QVCT   3 FVCTS  4 QVCTS  5 FVCTN  6 QVCTN
//   7 FVCTU  8 FVCTV  9 QVCTU 10 QVCTV 11 FVCTSU 12 FVCTSV
//  13 QVCTSU 14 QVCTSV 15 FVCTNU 16 FVCTNV 17 QVCTNU 18 QVCTNV 19 PVCT
bool qf_flag(int16_t flag, QfFlag& out);

// (Q1, Q2) of the wind (u, v) and theta (NX by NY each) into q1, q2.
void qf_vector(const float* u, const float* v, const float* theta, const float* dmap, int32_t nx,
               int32_t ny, float* q1, float* q2);

} // namespace nimbo

// Splits the vector (QX, QY) of one point by the direction of (GX, GY) x
// SCALE into its part along the isentropes (QSX, QSY) and across them
// (QNX, QNY). A zero vector becomes (1E-13, 1E-13) in the caller's storage
// first.
void QPART(float gx, float gy, float& qx, float& qy, float& qsx, float& qsy, float& qnx, float& qny,
           float scale);

// The vector words: the executor has raised the count to T. A vector goes
// into slots T (u) and T+1 (v) and the count becomes T+1; a component into
// slot T, the count unchanged. It fetches "DMAP", "FFFF", "THTA", and the
// wind ("UGRD", "VGRD"), the height "HGHT" or the layer's thickness
// ("HGHT", else "PSYM", as a layer difference). At " SFC" a missing wind
// is looked for at "  2M", " 10M" and "B015" in turn. IERR kNoFailure;
// kNoSuchSlot when a slot does not exist or the flag is unknown;
// kNoActualWind when no wind is found;
// otherwise the status of the first fetch that failed. On failure the
// slots hold 9.9E31 and the count is T. The request's words are back as
// they were on return. No slot is named.
void QFVECTOR(nimbo::GrdStk& stack, int16_t iflag, nimbo::DiagnosticStatus& ierr);

// The search for a saturated adiabat on the lattice of its halving steps
// (lattice.h), and the two tables of where the adiabats cross the lattice
// that spare the moist adiabat (saturated.h) most searches. The tables'
// values are made by these routines as the program is built (the build's
// make_adiabat_tables runs them and writes the tables as a source of the
// library), so that no process spends its first lift on them.
#pragma once

#include <cstdint>

#include "sounding/library/lattice.h"

namespace nimbo::thermo {

// The halving steps of the search.
inline constexpr int kAdiabatSteps = 12;

// The search for the temperature (C) at P on the saturated adiabat thetas
// (K): 12 halvings of a 120 K step from 253.16 K, on the lattice of their
// temperatures.
//
// Each step asks for the sign of x = thetas exp(-k w / Tq) - Tq f, with w
// = W(Tq) rounded to 32 bits and f = (1000/P)^0.286 (computed once), and
// stops when |x| < 1E-7. The sign is that of d = ln thetas - ln f - ln Tq -
// k w / Tq, and of a = d (P - es) with w unrounded, which needs no division
// and no exponential. Wherever |a| exceeds the most the rounding of w can
// move it plus 1E-6 (P - es), |d| is above 1E-6, so x has the sign of a and
// |x| > 1E-6 Tq f > 1E-7. Elsewhere (within 1E-6 of the adiabat, or P not
// above es) x is computed as written. The steps and the result are those of
// the plain computation.
struct AdiabatSearch {
    float thetas, P;
    double log_f, base;
    double f = -1.0; // (1000/P)^0.286 once needed

    // log_f_p: 0.286 ln(1000/P); log_thetas: ln thetas.
    AdiabatSearch(float thetas_k, float p, double log_f_p, double log_thetas)
        : thetas(thetas_k), P(p), log_f(log_f_p), base(log_thetas - log_f_p) {}

    // The step's answer at a lattice point: +1 up, -1 down, 0 stop.
    int ask(const LatticePoint& n);
    // The lattice index the steps end at.
    int steps(const LatticePoint* lattice);
};

// Where the saturated adiabat thetas (K) crosses the lattice at P, as a
// fractional lattice index: where d changes sign near the end of the
// steps, between two points; NaN where it does not there.
float adiabat_crossing(float thetas, float P);

// A table's axis: `count` nodes from `first`, `step` apart.
struct AdiabatAxis {
    double first, step;
    int count;
};

// The crossings (adiabat_crossing) over thetas 180 to 560 K and ln P from
// 0 (1 to 1200 hPa): where the search starts looking.
inline constexpr AdiabatAxis kCrossingThetas{180.0, 4.0, 96}, kCrossingLnP{0.0, 0.05, 143};
// The adiabats themselves, the temperature (K) where each crosses the
// lattice (NaN where it does not), over thetas 230 to 430 K and 49 to
// 1110 hPa: what the parcel's many lifts read.
inline constexpr AdiabatAxis kAdiabatThetas{230.0, 0.5, 401}, kAdiabatLnP{3.9, 0.01, 312};

// The value of node (i, j) of each table: at thetas first + i step and P
// the exponential of ln P first + j step.
float crossing_node(int i, int j);
float adiabat_node(int i, int j);

// The tables as the build made them: node (i, j) at i * (ln P's count) + j,
// each value's bits.
extern const uint32_t kCrossingNodes[];
extern const uint32_t kAdiabatNodes[];

} // namespace nimbo::thermo

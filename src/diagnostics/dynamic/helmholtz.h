// The Helmholtz partition of a horizontal wind on the display grid: a
// streamfunction for the non-divergent part, a velocity potential for the
// irrotational part, and a harmonic velocity potential and harmonic
// streamfunction that carry the flow through the grid's edges.
//
// The partition is made on the map plane at the centre's spacing (DX, DY
// from spacing.h) with an interval grid of one everywhere, so the potentials
// are in m^2/s and the parts add up to the wind. Three staggered families
// lie beside the grid points (i, j = 1..NX, 1..NY):
//   row midpoints    (i+1, j+1/2): NX-2 by NY-1, the staggered u (UG)
//   column midpoints (i+1/2, j+1): NX-1 by NY-2, the staggered v (VG)
//   cell centres     (i+1/2, j+1/2): NX-1 by NY-1, the velocity potentials
//
// The four solves are relaxations (relax.h) with tolerance 300 m^2/s and at
// most 2 NX NY sweeps each: enough for the residual test to end them, which
// a cap of a few hundred sweeps is not on a display grid.
#pragma once

#include <cstdint>
#include <vector>

#include "diagnostics/dynamic/relax.h"
#include "diagnostics/dynamic/spacing.h"

namespace nimbo {

// The potentials a caller asks for (bits). The harmonic ones need the
// streamfunction's boundary flow and bring it along.
enum HelmholtzPotential : unsigned {
    kStreamfunction = 1,         // first-guess streamfunction
    kVelocityPotential = 2,      // first-guess velocity potential
    kHarmonicPotential = 4,      // harmonic velocity potential
    kHarmonicStreamfunction = 8, // harmonic streamfunction
};

inline constexpr float kHelmholtzTolerance = 300.0f;

struct HelmholtzPartition {
    int32_t nx = 0, ny = 0;
    CentreSpacing spacing;
    // Potentials (m^2/s); empty where not asked for.
    std::vector<float> psi;  // NX by NY, 0 on the frame: lap(psi) = vorticity
    std::vector<float> chi;  // cell centres, 0 on their frame: lap(chi) = divergence
    std::vector<float> chih; // cell centres, harmonic, frame from the residual edge flow
    std::vector<float> psih; // NX by NY, harmonic, 105.0 at the centre (NX/2, NY/2)
    // Circulation around the frame (for the harmonic parts): the length of
    // the path, the area integral of the vorticity, the streamfunction's
    // circulation after its correction (equal to the integral), the
    // observed circulation; the correction of the streamfunction's edge
    // flow and the residual flow spread along the edge.
    double perimeter = 0, vorticity_integral = 0, circulation = 0, observed_circulation = 0;
    float c1 = 0, b1 = 0;
    RelaxReport psi_solve, chi_solve, chih_solve, psih_solve;
};

// Partitions the wind (U, V: NX by NY in m/s, no missing values, NX and NY
// at least 4) at spacings `s` into the potentials in `wanted`.
HelmholtzPartition helmholtz_partition(const float* u, const float* v, int32_t nx, int32_t ny,
                                       CentreSpacing s, unsigned wanted);

} // namespace nimbo

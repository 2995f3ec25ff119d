// The lattice of the saturated-adiabat search: the temperatures 253.16 K +
// k 120/4096 K (k = -4095 .. 4095) that its halving steps reach, each as the
// one 32-bit value every path of the search gives it, with the skew-T vapour
// pressure W computes there. The search reads its steps from it, and W reads
// it for any temperature that lies on it, so that a parcel lifted level by
// level evaluates no vapour pressure at all. The lattice is walked as the
// program is built (adiabat_search.h says how), and read from the build's
// table.
#pragma once

#include <array>

namespace nimbo::thermo {

struct LatticePoint {
    float tq = 0;        // the temperature (K)
    float es = 0;        // W's skew-T vapour pressure there (hPa)
    double log_tq = 0.0; // ln tq
    double c = 0.0;      // 622 * 2.6518986 / tq
};

inline constexpr int kLatticeHalf = 4095;
inline constexpr int kLatticeFirstStep = 2048; // 60 K in lattice units
inline constexpr int kLatticePoints = 2 * kLatticeHalf + 1;

// The points as an array indexed -4095 .. 4095 from the returned pointer.
const LatticePoint* lattice_points();

// The skew-T vapour pressure (hPa) at x kelvin as W computes it: from the
// lattice when x is the value W forms there, else evaluated.
float skewt_vapour_pressure(float x);

// The lattice walked as the search walks it, in 32-bit arithmetic: each
// point (index k + 4095), and the kelvin value W evaluates at for tq -
// 273.16 (tq itself from about 137 K up).
struct WalkedLattice {
    std::array<LatticePoint, kLatticePoints> point{};
    std::array<float, kLatticePoints> key{};
};
void walk_lattice(WalkedLattice& l);

// The lattice as the build walked it, in the same order.
extern const LatticePoint kLatticeTable[];
extern const float kLatticeKeys[];

} // namespace nimbo::thermo

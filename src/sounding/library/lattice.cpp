#include "sounding/library/lattice.h"

#include <cmath>

#include "sounding/library/forms.h"

namespace nimbo::thermo {

const LatticePoint* lattice_points() {
    return kLatticeTable + kLatticeHalf;
}

float skewt_vapour_pressure(float x) {
    const double at = (x - 253.16) * (4096.0 / 120.0);
    if (at > -kLatticeHalf - 0.5 && at < kLatticeHalf + 0.5) {
        const int k = static_cast<int>(std::lround(at));
        if (kLatticeKeys[k + kLatticeHalf] == x) return kLatticeTable[k + kLatticeHalf].es;
    }
    // Off the lattice, the last value is kept: a level's mixing ratio and
    // its saturated adiabat ask for the same temperature in turn.
    thread_local struct { float x = NAN, es = 0; } last;
    if (x != last.x) last = {x, static_cast<float>(es_skewt(x))};
    return last.es;
}

} // namespace nimbo::thermo

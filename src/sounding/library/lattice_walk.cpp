#include "sounding/library/lattice.h"

#include <cmath>

#include "sounding/library/forms.h"

namespace nimbo::thermo {

namespace {

// Walks the search's halving steps in 32-bit arithmetic, as the search does.
void walk(WalkedLattice& l, float tq, float step, int k, int kstep) {
    const float t = tq - 273.16f;
    const float key = t < 120.0f ? t + 273.16f : t;
    l.point[k + kLatticeHalf] = {tq, static_cast<float>(es_skewt(key)),
                                 std::log(static_cast<double>(tq)), 622.0 * 2.6518986 / tq};
    l.key[k + kLatticeHalf] = key;
    if (kstep == 0) return;
    walk(l, tq - step, step * 0.5f, k - kstep, kstep / 2);
    walk(l, tq + step, step * 0.5f, k + kstep, kstep / 2);
}

} // namespace

void walk_lattice(WalkedLattice& l) {
    walk(l, 253.16f, 60.0f, 0, kLatticeFirstStep);
}

} // namespace nimbo::thermo

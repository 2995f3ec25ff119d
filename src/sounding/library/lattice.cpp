#include "sounding/library/lattice.h"

#include <cmath>

#include "sounding/library/forms.h"

namespace nimbo::thermo {

namespace {

constexpr int kPoints = 2 * kLatticeHalf + 1;

struct Lattice {
    std::array<LatticePoint, kPoints> point{};
    // The kelvin value W evaluates at for tq - 273.16 (tq itself from about
    // 137 K up).
    std::array<float, kPoints> key{};
};

// Walks the search's halving steps in 32-bit arithmetic, as the search does.
void walk(Lattice& l, float tq, float step, int k, int kstep) {
    const float t = tq - 273.16f;
    const float key = t < 120.0f ? t + 273.16f : t;
    l.point[k + kLatticeHalf] = {tq, static_cast<float>(es_skewt(key)),
                                 std::log(static_cast<double>(tq)), 622.0 * 2.6518986 / tq};
    l.key[k + kLatticeHalf] = key;
    if (kstep == 0) return;
    walk(l, tq - step, step * 0.5f, k - kstep, kstep / 2);
    walk(l, tq + step, step * 0.5f, k + kstep, kstep / 2);
}

const Lattice& lattice() {
    static const Lattice l = [] {
        Lattice x;
        walk(x, 253.16f, 60.0f, 0, kLatticeFirstStep);
        return x;
    }();
    return l;
}

} // namespace

const LatticePoint* lattice_points() {
    return lattice().point.data() + kLatticeHalf;
}

float skewt_vapour_pressure(float x) {
    const Lattice& l = lattice();
    const double at = (x - 253.16) * (4096.0 / 120.0);
    if (at > -kLatticeHalf - 0.5 && at < kLatticeHalf + 0.5) {
        const int k = static_cast<int>(std::lround(at));
        if (l.key[k + kLatticeHalf] == x) return l.point[k + kLatticeHalf].es;
    }
    // Off the lattice, the last value is kept: a level's mixing ratio and
    // its saturated adiabat ask for the same temperature in turn.
    thread_local struct { float x = NAN, es = 0; } last;
    if (x != last.x) last = {x, static_cast<float>(es_skewt(x))};
    return last.es;
}

} // namespace nimbo::thermo

/*
 * Finds where a saturated adiabat crosses the lattice of temperatures, and evaluates the nodes of
 * the two tables built on that. AdiabatSearch::steps walks the lattice by the signs ask returns,
 * adiabat_crossing looks for the sign change of d in the intervals around the end of that walk,
 * and the node functions feed it pairs of thetas and P from the table axes. The lattice pointer is
 * indexed by signed offsets, so k may be negative throughout.
 */
#include "sounding/library/adiabat_search.h"

#include <algorithm>
#include <cmath>

#include "sounding/library/humidity.h"

namespace nimbo::thermo {

namespace {

constexpr double kMoist = 2.6518986;

// Node (i, j) of a table over thetas and ln P.
template <class F>
float node(const AdiabatAxis& thetas, const AdiabatAxis& ln_p, int i, int j, F value) {
    return value(static_cast<float>(thetas.first + thetas.step * i),
                 static_cast<float>(std::exp(ln_p.first + ln_p.step * j)));
}

} // namespace

int AdiabatSearch::ask(const LatticePoint& n) {
    const double pe = static_cast<double>(P) - n.es;
    const double a = (base - n.log_tq) * pe - n.c * n.es;
    const double margin = 1.01E-6 * pe + 6E-8 * n.c * n.es;
    // The sign of a is that of d only for pe above 0. The last condition means Tq f is above 1,
    // without which a clear sign of a could still go with an |x| below the stopping bound of 1E-7.
    if (pe > 0.0 && std::fabs(a) > margin && n.log_tq + log_f > 0.0) return a > 0.0 ? 1 : -1;
    // A negative f marks the power as not yet computed, so one search pays for it at most once.
    if (f < 0.0) f = std::pow(1000.0 / P, 0.286);
    const float w = w_from_vapour(n.es, P);
    const double x = thetas * std::exp(-kMoist * w / n.tq) - n.tq * f;
    if (std::fabs(x) < 1E-7) return 0;
    return x >= 0.0 ? 1 : -1;
}

int AdiabatSearch::steps(const LatticePoint* lattice) {
    int k = 0, kstep = kLatticeFirstStep;
    for (int step = 0; step < kAdiabatSteps; ++step, kstep /= 2) {
        const int up = ask(lattice[k]);
        if (up == 0) break;
        k += up > 0 ? kstep : -kstep;
    }
    return k;
}

float adiabat_crossing(float thetas, float P) {
    const LatticePoint* const lattice = lattice_points();
    AdiabatSearch s(thetas, P, 0.286 * std::log(1000.0 / P), std::log(static_cast<double>(thetas)));
    const auto d = [&](int k) {
        const LatticePoint& n = lattice[k];
        return s.base - n.log_tq - n.c * n.es / (static_cast<double>(P) - n.es);
    };
    const int end = s.steps(lattice);
    // With end = 10 the intervals starting at 7 to 12 are tried. The clipping keeps both k and k +
    // 1 within -kLatticeHalf .. kLatticeHalf.
    for (int k = std::max(end - 3, -kLatticeHalf); k < std::min(end + 3, kLatticeHalf); ++k) {
        // d divides by P - es, so an interval whose upper point has es at or above P ends the
        // scan; the negated test stops on NaN too.
        if (!(P > lattice[k + 1].es)) break;
        const double d0 = d(k), d1 = d(k + 1);
        // Linear between the two points: d0 = 0.003 and d1 = -0.001 give k + 0.75.
        if (d0 >= 0.0 && d1 < 0.0) return static_cast<float>(k + d0 / (d0 - d1));
    }
    return NAN;
}

float crossing_node(int i, int j) {
    return node(kCrossingThetas, kCrossingLnP, i, j, adiabat_crossing);
}

float adiabat_node(int i, int j) {
    return node(kAdiabatThetas, kAdiabatLnP, i, j, [](float thetas, float P) {
        const LatticePoint* lattice = lattice_points();
        const float c = adiabat_crossing(thetas, P);
        // Written negated so that a NaN crossing is refused as well; the upper end is excluded
        // because lattice[k + 1] is read below.
        if (!(c >= -kLatticeHalf && c < kLatticeHalf)) return NAN;
        // The floor, not a cast alone, because c may be negative: -2.25 gives k = -3 and a
        // fraction of 0.75.
        const int k = static_cast<int>(std::floor(c));
        const float lo = lattice[k].tq, hi = lattice[k + 1].tq;
        return lo + (c - static_cast<float>(k)) * (hi - lo);
    });
}

} // namespace nimbo::thermo

#include "griblattice.h"

#include <algorithm>
#include <cmath>

namespace nimbo::converters {

namespace {

// The largest divisor of n that is at most n / 64 (1 for n below 128): a
// stride that keeps 65 or more marks from the first to the last.
int32_t stride_of(int32_t n) {
    for (int32_t d = n / 64; d > 1; --d)
        if (n % d == 0) return d;
    return 1;
}

// `count` marks from the first to the last of n, evenly (as indices from 0).
std::vector<int32_t> even_marks(int32_t n, int32_t count) {
    std::vector<int32_t> m;
    for (int32_t k = 0; k < count; ++k)
        m.push_back(
            static_cast<int32_t>(std::lround(static_cast<double>(k) * (n - 1) / (count - 1))));
    m.erase(std::unique(m.begin(), m.end()), m.end());
    return m;
}

} // namespace

NavigationLattice navigation_lattice(int32_t nx, int32_t ny) {
    NavigationLattice l;
    l.s = stride_of(nx - 1);
    l.t = stride_of(ny - 1);
    l.columns = (nx - 1) / l.s + 1;
    l.rows = (ny - 1) / l.t + 1;
    // Marks of the strided copy: evenly from the first to the last, and
    // its middle.
    const auto marks = [](int32_t n, int32_t count) {
        std::vector<int32_t> m = even_marks(n, count);
        m.push_back((n - 1) / 2);
        std::sort(m.begin(), m.end());
        m.erase(std::unique(m.begin(), m.end()), m.end());
        return m;
    };
    const auto point = [&](int32_t c, int32_t r) { return LatticePoint{1 + c * l.s, 1 + r * l.t}; };
    // The inside on a lattice of 17 x 17 marks, the edges at 65 points each.
    constexpr int32_t kInside = 17, kEdge = 65;
    for (const int32_t r : marks(l.rows, kInside))
        for (const int32_t c : marks(l.columns, kInside))
            l.points.push_back(point(c, r));
    for (const int32_t c : marks(l.columns, kEdge))
        for (const int32_t r : {0, l.rows - 1})
            l.points.push_back(point(c, r));
    for (const int32_t r : marks(l.rows, kEdge))
        for (const int32_t c : {0, l.columns - 1})
            l.points.push_back(point(c, r));
    std::sort(l.points.begin(), l.points.end());
    l.points.erase(std::unique(l.points.begin(), l.points.end()), l.points.end());
    return l;
}

} // namespace nimbo::converters

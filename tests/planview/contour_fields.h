// Small analytic fields for the contouring tests, rows from the south.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/grid/missing.h"

namespace nimbo::testing {

struct Field {
    int32_t nx = 0, ny = 0;
    std::vector<float> v;
    float at(int32_t i, int32_t j) const {
        return v[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
                 static_cast<std::size_t>(i - 1)];
    }
    float& at(int32_t i, int32_t j) {
        return v[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
                 static_cast<std::size_t>(i - 1)];
    }
};

// f(i, j) at columns i = 1..nx and rows j = 1..ny.
template <class F> Field make_field(int32_t nx, int32_t ny, F f) {
    Field g{nx, ny,
            std::vector<float>(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))};
    for (int32_t j = 1; j <= ny; ++j)
        for (int32_t i = 1; i <= nx; ++i)
            g.at(i, j) = static_cast<float>(f(static_cast<double>(i), static_cast<double>(j)));
    return g;
}

// A bowl around (cx, cy): closed rings.
inline Field paraboloid(int32_t nx, int32_t ny, double cx, double cy) {
    return make_field(
        nx, ny, [=](double i, double j) { return (i - cx) * (i - cx) + (j - cy) * (j - cy); });
}

// A plane rising to the north-east: straight lines across the grid.
inline Field tilted_plane(int32_t nx, int32_t ny) {
    return make_field(nx, ny, [](double i, double j) { return 3.0 * i + 2.0 * j + 0.37; });
}

// A saddle around (cx, cy).
inline Field saddle(int32_t nx, int32_t ny, double cx, double cy) {
    return make_field(nx, ny, [=](double i, double j) {
        return (i - cx) * (i - cx) - (j - cy) * (j - cy) + 0.113;
    });
}

// Marks the block of columns i0..i0+n-1 and rows j0..j0+n-1 missing.
inline void punch(Field& g, int32_t i0, int32_t j0, int32_t n) {
    for (int32_t j = j0; j < j0 + n; ++j)
        for (int32_t i = i0; i < i0 + n; ++i)
            g.at(i, j) = GMISS;
}

} // namespace nimbo::testing

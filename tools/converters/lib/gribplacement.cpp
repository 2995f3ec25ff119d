#include "gribplacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "core/nav/description_check.h"
#include "core/nav/earth.h"
#include "core/nav/gdswiz.h"
#include "core/nav/map_fields.h"
#include "gridfile/map_field_checks.h"

namespace nimbo::converters {

namespace {

// The spacing of a float's values near v (degrees).
float resolution(float v) {
    const float a = std::fabs(v);
    return std::nextafter(a, 1.0e30f) - a;
}

// The local grid length at lattice column c and row r of the strided
// positions, in degrees of a great circle: the longer of the steps to the
// next point in the row and in the column (a row at a pole has no
// length), over the stride.
float grid_length(const GribGrid& g, int32_t c, int32_t r) {
    const NavigationLattice& l = g.lattice;
    const auto at = [&](int32_t i, int32_t j) {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(l.columns) +
               static_cast<std::size_t>(i);
    };
    const std::size_t k = at(c, r);
    const std::size_t e = c + 1 < l.columns ? at(c + 1, r) : at(c - 1, r);
    const std::size_t n = r + 1 < l.rows ? at(c, r + 1) : at(c, r - 1);
    const std::vector<float>& lat = g.lattice_lat;
    const std::vector<float>& lon = g.lattice_lon;
    const double along = great_circle_metres(lat[k], lon[k], lat[e], lon[e]) / l.s;
    const double across = great_circle_metres(lat[k], lon[k], lat[n], lon[n]) / l.t;
    return static_cast<float>(std::max(along, across) / kEarthRadius * 180 / std::numbers::pi);
}

} // namespace

void sample_lattice(GribGrid& g) {
    g.lattice = navigation_lattice(g.nx, g.ny);
    const NavigationLattice& l = g.lattice;
    g.lattice_lat.clear();
    g.lattice_lon.clear();
    for (int32_t r = 0; r < l.rows; ++r)
        for (int32_t c = 0; c < l.columns; ++c) {
            const std::size_t k = static_cast<std::size_t>(r * l.t) * g.nx + c * l.s;
            g.lattice_lat.push_back(g.lat[k]);
            g.lattice_lon.push_back(g.lon[k]);
        }
}

bool navigation_places(const GribGrid& g) {
    const NavigationLattice& l = g.lattice;
    if (l.columns < 2 || l.rows < 2 ||
        g.lattice_lat.size() != static_cast<std::size_t>(l.columns) * l.rows ||
        g.lattice_lon.size() != g.lattice_lat.size())
        return false;
    // The projections bend smoothly: the corners, the edges, the middle
    // and a lattice of the inside are enough to find where the navigation
    // strays.
    std::vector<float> lat, lon;
    constexpr float kRadian = 0.017453292f;
    // How far a computed position may stray: a thousandth of the grid
    // length, beyond the resolution of the floats both positions are held
    // in.
    constexpr float kFraction = 0.001f;
    for (const auto [i, j] : l.points) {
        if (!grid_positions(g.kgds, i, i, j, j, lat, lon)) return false;
        const int32_t c = (i - 1) / l.s, r = (j - 1) / l.t;
        const std::size_t k = static_cast<std::size_t>(r) * l.columns + c;
        const float plat = g.lattice_lat[k], plon = g.lattice_lon[k];
        // The longitudes' gap as an arc: near a pole a long way in
        // longitude is a short one on the earth.
        const float gap = std::fabs(std::fmod(lon[0] - plon, 360.0f));
        const float cosine = std::cos(plat * kRadian);
        const float length = kFraction * grid_length(g, c, r);
        if (std::fabs(lat[0] - plat) > length + resolution(plat) ||
            std::min(gap, 360.0f - gap) * cosine > length + resolution(plon) * cosine)
            return false;
    }
    return true;
}

std::string placement_fault(const GribGrid& g, const Kgds& kgds) {
    if (const std::string fault = description_fault(kgds); !fault.empty())
        return "the program cannot place its points by its description: " + fault;
    const auto n = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
    if (g.lat.size() != n || g.lon.size() != n) return {};
    std::vector<float> lat, lon;
    const auto navigated = [&](int32_t i, int32_t j, double& la, double& lo) {
        if (!grid_positions(kgds, i, i, j, j, lat, lon)) return false;
        la = lat[0];
        lo = lon[0];
        return true;
    };
    for (const auto& [i, j] : std::initializer_list<std::array<int32_t, 2>>{
             {1, 1}, {g.nx, 1}, {1, g.ny}, {g.nx, g.ny}, {(g.nx + 1) / 2, (g.ny + 1) / 2}}) {
        double la = 0, lo = 0, la_i = 0, lo_i = 0, la_j = 0, lo_j = 0;
        if (!navigated(i, j, la, lo) || !navigated(i < g.nx ? i + 1 : i - 1, j, la_i, lo_i) ||
            !navigated(i, j < g.ny ? j + 1 : j - 1, la_j, lo_j))
            return "the program cannot place its point at column " + std::to_string(i) +
                   ", row " + std::to_string(j) + " by its description";
        const double length = std::max(great_circle_metres(la, lo, la_i, lo_i),
                                       great_circle_metres(la, lo, la_j, lo_j));
        const std::size_t k = static_cast<std::size_t>(j - 1) * g.nx + (i - 1);
        const double off = great_circle_metres(la, lo, g.lat[k], g.lon[k]) / length;
        if (length > 0 && !(off <= kStoredPositionSlack))
            return "its point at column " + std::to_string(i) + ", row " + std::to_string(j) +
                   " lies at " + degrees(g.lat[k]) + ", " + degrees(g.lon[k]) + ", " +
                   degrees(off) + " grid lengths from where the program's navigation of its "
                   "description places it (" + degrees(la) + ", " + degrees(lo) + ")";
    }
    return {};
}

} // namespace nimbo::converters

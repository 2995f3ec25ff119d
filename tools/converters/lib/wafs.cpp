#include "wafs.h"

#include <algorithm>
#include <cmath>

#include "core/nav/kgds_words.h"
#include "gribplacement.h"

namespace nimbo::converters {

namespace {

constexpr std::string_view kNorth = "IJKL", kSouth = "MNOP";

// Western edge of an octant's quarter, degrees east.
double west_edge(char octant) {
    static constexpr double kEdges[4] = {-30, 60, 150, -120};
    return kEdges[(octant - 'I') % 4];
}

std::string sorted(std::string s) {
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

} // namespace

std::optional<std::string> wafs_octants(std::string_view code) {
    if (code.size() != 3) return std::nullopt;
    const char a = code[0], b = code[1], c = code[2];
    if (a == 'W' && (b == 'F' || b == 'N' || b == 'S') &&
        (c == 'G' || c == 'D' || c == 'W' || c == 'E')) {
        if (b == 'N') return std::string(kNorth);
        if (b == 'S') return std::string(kSouth);
        return std::string("IJKLMNOP");
    }
    if (a == 'W' && b >= 'I' && b <= 'P' && c >= '1' && c <= '4') {
        const std::string_view half = b <= 'L' ? kNorth : kSouth;
        const int start = (b - 'I') % 4;
        std::string out;
        for (int k = 0; k < c - '0'; ++k)
            out += half[static_cast<std::size_t>((start + k) % 4)];
        return sorted(out);
    }
    // The second letter must lie exactly four before the first, which makes it the northern octant
    // of the same quarter. OK4 takes two pairs from index 2, K with O and L with P, giving KLOP.
    if (b - a == 'I' - 'M' && a >= 'M' && a <= 'P' &&
        (c == '2' || c == '4' || c == '6' || c == '8')) {
        const int start = a - 'M';
        std::string out;
        for (int k = 0; k < (c - '0') / 2; ++k) {
            out += kNorth[static_cast<std::size_t>((start + k) % 4)];
            out += kSouth[static_cast<std::size_t>((start + k) % 4)];
        }
        return sorted(out);
    }
    return std::nullopt;
}

GribGrid octant_grid(const GribGrid& grid, char octant) {
    GribGrid g;
    if (grid.kgds[kgds::kProjection] != 0 || octant < 'I' || octant > 'P') {
        g.error = "not a latitude/longitude grid";
        return g;
    }
    const bool north = octant <= 'L';
    const double dlat = kgds::view<kgds::latlon>(grid.kgds)[kgds::latlon::kDlat] * 0.001,
                 dlon = kgds::view<kgds::latlon>(grid.kgds)[kgds::latlon::kDlon] * 0.001;
    const double tol = 1e-3;
    // Rows of the hemisphere (stored from the south), columns of the quarter
    // in eastward order from its western edge.
    std::vector<int32_t> rows, cols;
    for (int32_t j = 0; j < grid.ny; ++j) {
        const double lat = grid.lat[static_cast<std::size_t>(j) * grid.nx];
        // A row on the equator belongs to both hemispheres; the tolerance keeps it when its
        // latitude is off by rounding.
        if (north ? lat >= -tol : lat <= tol) rows.push_back(j);
    }
    const double west = west_edge(octant);
    std::vector<std::pair<double, int32_t>> offsets;
    for (int32_t i = 0; i < grid.nx; ++i) {
        // Adding 720 keeps the argument of fmod positive, so the offset lies in 0 to 360:
        // longitude -30 seen from edge 150 gives 180. A column a hair west of the edge comes out
        // near 360 and is pulled back to 0, or the octant would lose its first column.
        const double off = std::fmod(grid.lon[static_cast<std::size_t>(i)] - west + 720.0, 360.0);
        const double near360 = off > 360 - tol ? off - 360 : off;
        if (near360 <= 90 + tol) offsets.emplace_back(std::max(0.0, near360), i);
    }
    std::sort(offsets.begin(), offsets.end());
    const auto lat_of = [&](int32_t j) { return grid.lat[static_cast<std::size_t>(j) * grid.nx]; };
    // One row must lie on the equator, and the outermost must be less than a step from the pole.
    // At 2.5 degrees a last row at 87.5 fails, since a row at 90 is absent.
    const bool lat_covered =
        rows.size() >= 2 && std::fabs(lat_of(north ? rows.front() : rows.back())) <= tol &&
        std::fabs(std::fabs(lat_of(north ? rows.back() : rows.front())) - 90) < dlat - tol;
    const bool lon_covered = offsets.size() >= 2 && offsets.front().first < dlon - tol &&
                             offsets.back().first > 90 - dlon + tol;
    if (!lat_covered || !lon_covered) {
        g.error = std::string("the grid does not cover octant ") + octant;
        return g;
    }
    for (const auto& [off, i] : offsets)
        cols.push_back(i);
    g.nx = static_cast<int32_t>(cols.size());
    g.ny = static_cast<int32_t>(rows.size());
    const std::size_t n = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
    g.order = grid.order;
    g.order.nx = static_cast<std::size_t>(g.nx);
    g.order.listed.resize(n);
    g.lat.resize(n);
    g.lon.resize(n);
    for (int32_t j = 0; j < g.ny; ++j)
        for (int32_t i = 0; i < g.nx; ++i) {
            const auto col = static_cast<std::size_t>(cols[static_cast<std::size_t>(i)]);
            const auto row = static_cast<std::size_t>(rows[static_cast<std::size_t>(j)]);
            const std::size_t src = row * grid.nx + col;
            const std::size_t k = static_cast<std::size_t>(j) * g.nx + i;
            // Keeps the source grid's own index for the point, so the octant's points refer to the
            // same data as the whole grid's.
            g.order.listed[k] = grid.order.at(col, row);
            g.lat[k] = grid.lat[src];
            g.lon[k] = grid.lon[src];
        }
    // Joined columns can jump from 359 to 0 between neighbours. This has to come before the corner
    // longitudes are taken from g.lon below.
    unwrap_longitudes(g);
    sample_lattice(g);
    g.kgds = grid.kgds;
    g.kgds[kgds::kNx] = g.nx;
    g.kgds[kgds::kNy] = g.ny;
    // The corners are in thousandths of a degree. Rows run from the south, so the first latitude
    // comes from the last point and the second from point 0.
    g.kgds[kgds::kLat1] = static_cast<int32_t>(std::lround(g.lat[n - 1] * 1000.0));
    g.kgds[kgds::kLon1] = static_cast<int32_t>(std::lround(g.lon[0] * 1000.0));
    kgds::view<kgds::latlon>(g.kgds)[kgds::latlon::kLat2] =
        static_cast<int32_t>(std::lround(g.lat[0] * 1000.0));
    kgds::view<kgds::latlon>(g.kgds)[kgds::latlon::kLon2] =
        static_cast<int32_t>(std::lround(g.lon[static_cast<std::size_t>(g.nx) - 1] * 1000.0));
    g.letter = 'W';
    g.octant = octant;
    g.number = 37 + (octant - 'I');
    return g;
}

} // namespace nimbo::converters

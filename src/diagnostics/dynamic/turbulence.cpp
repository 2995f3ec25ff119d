/*
 * Computes clear-air turbulence indices from plain arrays and wraps them in a command that gathers
 * the inputs. CALCTURB fetches the map spacing and, for flags 2 and 3, locates the request's level
 * in the column and fetches the wind and heights that the shear needs. It then hands everything to
 * turbulence_index, which adds a horizontal and a vertical part point by point. A failed fetch or
 * lookup ends the command before the output is written.
 */
#include "diagnostics/dynamic/turbulence.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "core/grid/derivs.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

// Brings rates in s-1 to handy numbers: 4E-5 s-1 becomes 4.
constexpr float kHorizontalScale = 100000.0f;
constexpr float kVerticalScale = 100.0f;
// A spacing under a metre (a pole row of a latitude/longitude grid, whose
// points are one) has no difference across it, as in DDX.
constexpr float kShortestSpacing = 1.0f;

// The horizontal index at offset q (east neighbour q+1, north q+row), or
// 9.9E31.
float horizontal(const float* u, const float* v, const Spacings& d, std::ptrdiff_t q,
                 std::ptrdiff_t row) {
    const std::ptrdiff_t e = q + 1, n = q + row;
    const float gx = d.columns[q], gy = d.rows[q];
    // The negated comparisons also catch a NaN spacing, which a plain "less than" test would let
    // through to the divisions.
    if (is_absent(u[q]) || is_absent(u[e]) || is_absent(u[n]) || is_absent(v[q]) ||
        is_absent(v[e]) || is_absent(v[n]) || is_absent(gx) || !(gx >= kShortestSpacing) ||
        is_absent(gy) || !(gy >= kShortestSpacing))
        return GMISS;
    // Forward differences over one spacing of the columns and of the rows.
    const float f = (u[e] - u[q]) / gx;
    const float i = (v[n] - v[q]) / gy;
    const float s = (v[e] - v[q]) / gx + (u[n] - u[q]) / gy;
    // With f = 2E-5, i = -1E-5 and s = 4E-5 the root is 5E-5; the divergence adds 1E-5, and the
    // scaled index is 6.
    const float def = std::sqrt((f - i) * (f - i) + s * s);
    return (def + std::fabs(f + i)) * kHorizontalScale;
}

float vertical(const float* u, const float* v, const ShearLayer& l, std::ptrdiff_t q,
               std::ptrdiff_t row) {
    const std::ptrdiff_t e = q + 1, n = q + row;
    // u to the north and v to the east are not read here, so a gap there costs the horizontal part
    // alone. Equal heights would divide by zero below.
    if (is_absent(u[q]) || is_absent(u[e]) || is_absent(v[q]) || is_absent(v[n]) ||
        is_absent(l.u2[q]) || is_absent(l.u2[e]) || is_absent(l.v2[q]) || is_absent(l.v2[n]) ||
        is_absent(l.height_above[q]) || is_absent(l.height[q]) || l.height_above[q] == l.height[q])
        return GMISS;
    // Joins the half of a two-point mean with the division by the layer's thickness. For heights
    // 1500 and 3000, u of 10 below and 25 above at both points, du is (50 - 20) / 3000 = 0.01,
    // which alone gives an index of 1.
    const float f = 0.5f / (l.height_above[q] - l.height[q]);
    const float du = (l.u2[q] + l.u2[e] - u[q] - u[e]) * f;
    const float dv = (l.v2[q] + l.v2[n] - v[q] - v[n]) * f;
    return std::sqrt(du * du + dv * dv) * kVerticalScale;
}

} // namespace

void turbulence_index(const float* u, const float* v, const Spacings& dmap, const ShearLayer& layer,
                      int32_t nx, int32_t ny, int32_t flag, float* out) {
    if (flag < 1 || flag > 3) return;
    const auto np = static_cast<std::size_t>(grid_points(nx, ny));
    // The result is built apart from the inputs, as out may be u or v. A grid of one row or one
    // column never enters the loops and stays 9.9E31.
    std::vector<float> r(np, GMISS);
    const bool h = flag != 2, z = flag != 1;
    for (int32_t j = 1; j <= ny - 1; ++j)
        for (int32_t i = 1; i <= nx - 1; ++i) {
            const std::ptrdiff_t q = grid_at(nx, i, j);
            // A part that the flag does not ask for counts as 0, so one sum serves all three
            // flags; for flag 3 a gap in either part makes the total missing.
            const float a = h ? horizontal(u, v, dmap, q, nx) : 0.0f;
            const float b = z ? vertical(u, v, layer, q, nx) : 0.0f;
            const float sum = a + b;
            r[static_cast<std::size_t>(q)] =
                is_absent(a) || is_absent(b) || !std::isfinite(sum) ? GMISS : sum;
        }
    // The last column and row repeat their neighbours.
    if (nx >= 2 && ny >= 2) {
        // The column goes first: the row copied next takes all NX entries, so its last one, the
        // corner, is the value just filled in here.
        for (int32_t j = 1; j <= ny - 1; ++j)
            r[static_cast<std::size_t>(grid_at(nx, nx, j))] =
                r[static_cast<std::size_t>(grid_at(nx, nx - 1, j))];
        std::copy_n(r.begin() + grid_at(nx, 1, ny - 1), nx, r.begin() + grid_at(nx, 1, ny));
    }
    std::copy(r.begin(), r.end(), out);
}

DiagnosticStatus turbulence_wind_above(FieldFetcher& fetch, const C4& code, std::string_view name,
                                       float* out) {
    request_single_level(code);
    const DiagnosticStatus st = fetch(name, out);
    // Only the two surface codes get a second try, and the status of the first is then dropped in
    // favour of the second.
    if (st == kNoFailure || (code != "0000" && code != " SFC")) return st;
    request_single_level(C4(" 10M"));
    const DiagnosticStatus again = fetch(name, out);
    request_single_level(C4(" SFC"));
    return again;
}

} // namespace nimbo

void CALCTURB(const float* u, const float* v, float* out, int32_t nx, int32_t ny, int32_t flag,
              nimbo::DiagnosticStatus& ierr) {
    using namespace nimbo;
    trace("CALCTURB START");
    const auto np = static_cast<std::size_t>(grid_points(nx, ny));
    const auto end = [&](DiagnosticStatus st) {
        ierr = st;
        trace("CALCTURB END");
    };
    std::vector<float> dmap(np), rows(np);
    if (const DiagnosticStatus st = fetch_map_field("DMAP", dmap); st != kNoFailure) return end(st);
    row_intervals(dmap.data(), rows.data(), static_cast<std::ptrdiff_t>(np));

    ShearLayer layer;
    // These must outlive the block below, because layer keeps bare pointers into them. For flag 1
    // they stay empty and layer stays null, which is fine as the vertical part is then not called.
    std::vector<float> u2, v2, above, here;
    if (flag == 2 || flag == 3) {
        ColumnLevels column;
        if (const DiagnosticStatus st = read_column_levels("CALCTURB", column); st != kNoFailure)
            return end(st);
        const RequestWordsGuard guard;
        // Positions count from 1, with 0 for a level that is not found. In a column of 10 levels,
        // position 10 is the top and has no neighbour above.
        const int32_t k = column.find(guard.level());
        if (k == 0 || k == column.size()) {
            runlog::line("CALCTURB: NO LEVEL ABOVE");
            return end(kNoLevelAbove);
        }
        FieldFetcher fetch(nx, ny);
        const auto at = [&](int32_t m, const char* name, std::vector<float>& g) {
            const C4& code = column.codes[static_cast<std::size_t>(m - 1)];
            g.resize(np);
            // Heights are told from winds by their first letter; they are read at the exact level,
            // without the 10M retry.
            if (name[0] != 'H') return turbulence_wind_above(fetch, code, name, g.data());
            request_single_level(code);
            return fetch(name, g.data());
        };
        // Each fetch sets its own level first, so the surface word that a wind retry leaves behind
        // does not affect the next one.
        for (const auto& [m, name, g] :
             {std::tuple{k + 1, "UGRD", &u2}, std::tuple{k + 1, "VGRD", &v2},
              std::tuple{k + 1, "HGHT", &above}, std::tuple{k, "HGHT", &here}})
            if (const DiagnosticStatus st = at(m, name, *g); st != kNoFailure) return end(st);
        layer = {u2.data(), v2.data(), above.data(), here.data()};
    }
    turbulence_index(u, v, {dmap.data(), rows.data()}, layer, nx, ny, flag, out);
    end(kNoFailure);
}

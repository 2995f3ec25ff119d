/*
 * Turns a wind on the grid stack into one potential, one wind component or a wind pair of its
 * Helmholtz partition, chosen by a numeric flag. The flag leads to a recipe, a short signed sum of
 * the wind and its parts, which also tells which potentials have to be solved for.
 * CALCSTRMFUNC_VELPOT checks the input and hands over to helmholtz_on_stack, which runs the
 * partition and then helmholtz_product. There the potentials are differenced to staggered winds,
 * averaged to the grid points and summed. The results replace the input wind, and the stack count
 * drops by one unless a pair is formed.
 */
#include "diagnostics/dynamic/helmholtz_products.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

using Grid = std::vector<float>;

// The sources of a wind product: the partitioned wind and its four parts.
enum Source : int8_t { kWind, kNd, kIr, kHa, kHv, kSources };

// The sign counts from the second term on: component copies the first term as it is, so a recipe
// has to open with a term that is added.
struct Term {
    Source source;
    bool minus; // subtracted from what comes before it
};

// A wind product as the sum of its terms, in the order they are added.
struct Recipe {
    // Entries past `count` are zero-filled and would read as kWind added, so loops over the terms
    // must stop at `count`.
    std::array<Term, 4> terms;
    int count;
};

// Recipes by component pair: flags 5+2r (u) and 6+2r (v).
constexpr std::array<Recipe, 11> kRecipes = {{
    {{{{kNd, false}}}, 1},                                            // UNDI
    {{{{kIr, false}}}, 1},                                            // UIRR
    {{{{kHa, false}}}, 1},                                            // UHAR
    {{{{kHv, false}}}, 1},                                            // UHVP
    {{{{kNd, false}, {kIr, false}, {kHv, false}}}, 3},                // USUMVP
    {{{{kNd, false}, {kIr, false}, {kHa, false}}}, 3},                // USUMSF
    {{{{kWind, false}, {kNd, true}, {kIr, true}}}, 3},                // UDIFF
    {{{{kNd, false}, {kIr, false}, {kHv, false}, {kWind, true}}}, 4}, // UDIFFVP
    {{{{kNd, false}, {kIr, false}, {kHa, false}, {kWind, true}}}, 4}, // UDIFFSF
    {{{{kIr, false}, {kWind, true}}}, 2},                             // UDD
    {{{{kHv, false}, {kNd, false}}}, 2},                              // UROT
}};

// The recipe pair of each wind-pair flag 27..36.
constexpr std::array<int, 10> kPairRecipe = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};

// The recipe of a component flag 5..26 or pair flag 27..36 (-1 otherwise).
int recipe_of(int16_t flag) {
    // Flags 11 and 12 both give recipe 3, as 6 / 2 and 7 / 2 in integer division;
    // helmholtz_product takes the remainder to tell u from v. The pair flags need a table because
    // recipe 3 has no pair: flag 30 goes to recipe 4.
    if (flag >= 5 && flag <= 26) return (flag - 5) / 2;
    if (flag >= 27 && flag <= 36) return kPairRecipe[static_cast<std::size_t>(flag - 27)];
    return -1;
}

// The harmonic parts ask for the streamfunction too, since their boundary values come from its
// flow along the frame. The plain wind is input and needs no solve.
unsigned needs_of(Source s) {
    switch (s) {
    case kNd:
        return kStreamfunction;
    case kIr:
        return kVelocityPotential;
    case kHa:
        return kStreamfunction | kHarmonicStreamfunction;
    case kHv:
        return kStreamfunction | kHarmonicPotential;
    default:
        return 0;
    }
}

// The potential shown by flags 1..4.
const Grid& potential_of(const HelmholtzPartition& p, int16_t flag) {
    switch (flag) {
    case 1:
        return p.chi;
    case 2:
        return p.psi;
    case 3:
        return p.chih;
    default:
        return p.psih;
    }
}

// The mean of the four values around each interior grid point of a
// potential with leading dimension `lead` (the cell centres around it, or
// the grid-point cell south-west of it); the frame is 9.9E31.
Grid at_grid_points(const Grid& a, int32_t lead, int32_t nx, int32_t ny) {
    Grid g(static_cast<std::size_t>(grid_points(nx, ny)));
    for (int32_t j = 2; j <= ny - 1; ++j)
        for (int32_t i = 2; i <= nx - 1; ++i) {
            // With the cell centres, entry (i-1, j-1) lies half a step south-west of grid point
            // (i, j), so the four values surround the point. With a grid-point potential they are
            // the points i-1..i by j-1..j, whose mean belongs half a step south-west of (i, j).
            const std::size_t sw = static_cast<std::size_t>(grid_at(lead, i - 1, j - 1));
            const std::size_t nw = sw + static_cast<std::size_t>(lead);
            g[static_cast<std::size_t>(grid_at(nx, i, j))] =
                0.25f * (a[sw] + a[sw + 1] + a[nw] + a[nw + 1]);
        }
    SPCVAL(g.data(), nx, ny);
    return g;
}

// A wind part at the grid points (u, v), averaged from its staggered
// points: u on the row midpoints (NX-2 by NY-1), v on the column midpoints
// (NX-1 by NY-2). The interval grid is one.
struct Part {
    Grid u, v;
};

Part to_grid_points(const Grid& xu, const Grid& xv, int32_t nx, int32_t ny) {
    const Grid ones(static_cast<std::size_t>(grid_points(nx, ny)), 1.0f);
    Part p{Grid(ones.size()), Grid(ones.size(), GMISS)};
    WWINT(xu.data(), xv.data(), p.u.data(), p.v.data(), nx, ny, ones.data(), ones.data());
    return p;
}

// The wind of a streamfunction on the grid points: u = -dpsi/dy, v = dpsi/dx.
Part rotational(const Grid& psi, int32_t nx, int32_t ny, CentreSpacing s) {
    const auto p = [&](int32_t i, int32_t j) {
        return psi[static_cast<std::size_t>(grid_at(nx, i, j))];
    };
    // These are the staggered families that the partition uses. The difference of rows j and j+1
    // in column i+1 falls on the row midpoint (i+1, j+1/2), and that of columns i and i+1 in row
    // j+1 on the column midpoint (i+1/2, j+1).
    Grid xu(static_cast<std::size_t>(grid_points(nx - 2, ny - 1)));
    Grid xv(static_cast<std::size_t>(grid_points(nx - 1, ny - 2)));
    for (int32_t j = 1; j <= ny - 1; ++j)
        for (int32_t i = 1; i <= nx - 2; ++i)
            xu[static_cast<std::size_t>(grid_at(nx - 2, i, j))] =
                -(p(i + 1, j + 1) - p(i + 1, j)) / s.dy;
    for (int32_t j = 1; j <= ny - 2; ++j)
        for (int32_t i = 1; i <= nx - 1; ++i)
            xv[static_cast<std::size_t>(grid_at(nx - 1, i, j))] =
                (p(i + 1, j + 1) - p(i, j + 1)) / s.dx;
    return to_grid_points(xu, xv, nx, ny);
}

// The wind of a velocity potential on the cell centres: u = dchi/dx,
// v = dchi/dy.
Part divergent(const Grid& chi, int32_t nx, int32_t ny, CentreSpacing s) {
    const auto c = [&](int32_t i, int32_t j) {
        return chi[static_cast<std::size_t>(grid_at(nx - 1, i, j))];
    };
    // Centre (i, j) sits at (i+1/2, j+1/2), so the difference of centres i and i+1 lands on (i+1,
    // j+1/2), the same midpoint as in `rotational`. That is why the parts can be added point by
    // point.
    Grid xu(static_cast<std::size_t>(grid_points(nx - 2, ny - 1)));
    Grid xv(static_cast<std::size_t>(grid_points(nx - 1, ny - 2)));
    for (int32_t j = 1; j <= ny - 1; ++j)
        for (int32_t i = 1; i <= nx - 2; ++i)
            xu[static_cast<std::size_t>(grid_at(nx - 2, i, j))] = (c(i + 1, j) - c(i, j)) / s.dx;
    for (int32_t j = 1; j <= ny - 2; ++j)
        for (int32_t i = 1; i <= nx - 1; ++i)
            xv[static_cast<std::size_t>(grid_at(nx - 1, i, j))] = (c(i, j + 1) - c(i, j)) / s.dy;
    return to_grid_points(xu, xv, nx, ny);
}

// One component (0 u, 1 v) of a recipe over the whole grid, framed.
Grid component(const Recipe& r, int comp, const std::array<const Grid*, kSources>& u,
               const std::array<const Grid*, kSources>& v) {
    const auto& src = comp == 0 ? u : v;
    // The sum runs over the frame as well, and helmholtz_product resets the frame with SPCVAL
    // afterwards. For UDIFF with a wind of 10, a non-divergent part of 7 and an irrotational part
    // of 2, the result is 10 - 7 - 2 = 1.
    Grid out = *src[r.terms[0].source];
    for (int t = 1; t < r.count; ++t) {
        const Grid& x = *src[r.terms[static_cast<std::size_t>(t)].source];
        if (r.terms[static_cast<std::size_t>(t)].minus)
            std::transform(out.begin(), out.end(), x.begin(), out.begin(), std::minus<float>());
        else
            std::transform(out.begin(), out.end(), x.begin(), out.begin(), std::plus<float>());
    }
    return out;
}

} // namespace

int16_t helmholtz_flag(std::string_view word) {
    // The flag is the word's position counted from 1, so the order of kHelmholtzWords must agree
    // with the recipe tables and with potential_of; 0 means an unknown word.
    const auto it = std::find(kHelmholtzWords.begin(), kHelmholtzWords.end(), word);
    return it == kHelmholtzWords.end() ? 0 : static_cast<int16_t>(it - kHelmholtzWords.begin() + 1);
}

bool helmholtz_is_pair(int16_t flag) {
    return flag >= 27 && flag <= 36;
}

unsigned helmholtz_needs(int16_t flag) {
    // Same order as potential_of: chi, psi, chih, psih.
    constexpr std::array<unsigned, 4> kPotentials = {kVelocityPotential, kStreamfunction,
                                                     kStreamfunction | kHarmonicPotential,
                                                     kStreamfunction | kHarmonicStreamfunction};
    if (flag >= 1 && flag <= 4) return kPotentials[static_cast<std::size_t>(flag - 1)];
    const int r = recipe_of(flag);
    if (r < 0) return 0;
    // The needs of the terms are joined as bits. UDIFFVP takes 1 for kNd, 2 for kIr, 1|4 for kHv
    // and 0 for the wind, which makes 7.
    unsigned n = 0;
    const Recipe& rc = kRecipes[static_cast<std::size_t>(r)];
    for (int t = 0; t < rc.count; ++t)
        n |= needs_of(rc.terms[static_cast<std::size_t>(t)].source);
    return n;
}

// Returns the number of grids formed: 0 for an unknown flag, with both outputs untouched, 1 for a
// potential or a component, 2 for a pair. `p` must come from a partition made with at least
// helmholtz_needs(flag), because a potential that was not asked for is an empty vector and would
// be read out of range here.
int helmholtz_product(const HelmholtzPartition& p, const float* u, const float* v, int16_t flag,
                      std::vector<float>& first, std::vector<float>& second) {
    const int32_t nx = p.nx, ny = p.ny;
    if (flag >= 1 && flag <= 4) {
        const Grid& a = potential_of(p, flag);
        first = at_grid_points(a, flag == 1 || flag == 3 ? nx - 1 : nx, nx, ny);
        return 1;
    }
    const int r = recipe_of(flag);
    if (r < 0) return 0;
    const Recipe& rc = kRecipes[static_cast<std::size_t>(r)];
    const std::size_t n = static_cast<std::size_t>(grid_points(nx, ny));
    const Grid wu(u, u + n), wv(v, v + n);
    std::array<Part, kSources> parts;
    std::array<const Grid*, kSources> us{}, vs{};
    us[kWind] = &wu;
    vs[kWind] = &wv;
    for (int t = 0; t < rc.count; ++t) {
        const Source s = rc.terms[static_cast<std::size_t>(t)].source;
        // A source is built once, when its pointer is still null. The wind is set beforehand, so
        // it never reaches the switch and the default case stands for kHv.
        if (us[s]) continue;
        switch (s) {
        case kNd:
            parts[s] = rotational(p.psi, nx, ny, p.spacing);
            break;
        case kHa:
            parts[s] = rotational(p.psih, nx, ny, p.spacing);
            break;
        case kIr:
            parts[s] = divergent(p.chi, nx, ny, p.spacing);
            break;
        default:
            parts[s] = divergent(p.chih, nx, ny, p.spacing);
            break;
        }
        us[s] = &parts[s].u;
        vs[s] = &parts[s].v;
    }
    const bool pair = helmholtz_is_pair(flag);
    const int comp = pair ? 0 : (flag - 5) % 2;
    first = component(rc, comp, us, vs);
    SPCVAL(first.data(), nx, ny);
    if (!pair) return 1;
    second = component(rc, 1, us, vs);
    SPCVAL(second.data(), nx, ny);
    return 2;
}

HelmholtzPartition helmholtz_on_stack(GrdStk& stack, int16_t flag, CentreSpacing s) {
    const int16_t n = stack.count;
    float* su = stack.slot(n - 1);
    float* sv = stack.slot(n);
    const std::size_t np = stack.points();
    // The wind is copied out first because its two slots are then blanked and reused for the
    // result. An unknown flag forms nothing and so leaves 9.9E31 in both.
    const Grid u(su, su + np), v(sv, sv + np);
    std::fill(su, su + np, GMISS);
    std::fill(sv, sv + np, GMISS);
    HelmholtzPartition p =
        helmholtz_partition(u.data(), v.data(), stack.nx, stack.ny, s, helmholtz_needs(flag));
    Grid first, second;
    const int formed = helmholtz_product(p, u.data(), v.data(), flag, first, second);
    // A single grid replaces u in slot N-1 and the count falls to N-1; a pair also fills slot N
    // and keeps the count at N.
    stack.count = static_cast<int16_t>(n - 1);
    if (formed >= 1) std::copy(first.begin(), first.end(), su);
    if (formed == 2) {
        std::copy(second.begin(), second.end(), sv);
        stack.count = n;
    }
    return p;
}

} // namespace nimbo

void CALCSTRMFUNC_VELPOT(nimbo::GrdStk& stack, int16_t iflag, nimbo::DiagnosticStatus& status) {
    using namespace nimbo;
    status = kNoFailure;
    const int16_t n = stack.count;
    if (TRCFLG) trace(ListLine("CALCSTRMFUNC-VELPOT START - IFLAG,ISTUF = ") << iflag << n);
    if (n < 2 || !stack.has_slot(n)) {
        status = kNoSuchSlot;
        return;
    }
    const std::size_t np = stack.points();
    float* su = stack.slot(n - 1);
    float* sv = stack.slot(n);
    // A refusal leaves the same count as a successful run would, so the caller finds a result of
    // the expected shape filled with 9.9E31.
    const auto refuse = [&](DiagnosticStatus code, const char* reason) {
        std::fill(su, su + np, GMISS);
        std::fill(sv, sv + np, GMISS);
        stack.count = helmholtz_is_pair(iflag) ? n : static_cast<int16_t>(n - 1);
        runlog::line(reason);
        status = code;
    };
    // One missing point would spread through every solution.
    const auto missing = [](float x) { return is_absent(x); };
    CentreSpacing spacing;
    // The size is tested first: the divergence grid of the partition is NX-3 by NY-3, which has no
    // points left when either dimension is 3.
    if (stack.nx < 4 || stack.ny < 4)
        refuse(kGridTooSmall, "STRMFNC/VELPOT: GRID TOO SMALL");
    else if (std::any_of(su, su + np, missing) || std::any_of(sv, sv + np, missing))
        refuse(kWindHasMissingPoints, "STRMFNC/VELPOT: WIND HAS MISSING POINTS");
    else if (!map_centre_spacing(stack.nx, stack.ny, spacing))
        refuse(kNoGridSpacing, "STRMFNC/VELPOT: NO GRID SPACING");
    else
        helmholtz_on_stack(stack, iflag, spacing);
    trace("CALCSTRMFUNC-VELPOT END");
}

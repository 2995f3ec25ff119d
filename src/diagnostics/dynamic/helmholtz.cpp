#include "diagnostics/dynamic/helmholtz.h"

#include "core/grid/derivs.h"
#include "core/grid/grid_window.h"

namespace nimbo {

namespace {

using Grid = std::vector<float>;

Grid sized(int32_t nx, int32_t ny, float value = 0.0f) {
    return Grid(static_cast<std::size_t>(grid_points(nx, ny)), value);
}

// The wind on its staggered points: UG(i,j) the mean of U(i+1,j) and
// U(i+1,j+1), VG(i,j) the mean of V(i,j+1) and V(i+1,j+1). The interval
// grid is one, so nothing is divided by it.
struct Staggered {
    Grid ug, vg;
    int32_t lu, lv; // leading dimensions: NX-2 and NX-1
    float u(int32_t i, int32_t j) const { return ug[static_cast<std::size_t>(grid_at(lu, i, j))]; }
    float v(int32_t i, int32_t j) const { return vg[static_cast<std::size_t>(grid_at(lv, i, j))]; }
};

Staggered stagger(const float* u, const float* v, int32_t nx, int32_t ny) {
    Staggered s{sized(nx - 2, ny - 1), sized(nx - 1, ny - 2), nx - 2, nx - 1};
    for (int32_t j = 1; j <= ny - 1; ++j)
        for (int32_t i = 1; i <= nx - 2; ++i)
            s.ug[static_cast<std::size_t>(grid_at(s.lu, i, j))] =
                0.5f * (u[grid_at(nx, i + 1, j)] + u[grid_at(nx, i + 1, j + 1)]);
    for (int32_t j = 1; j <= ny - 2; ++j)
        for (int32_t i = 1; i <= nx - 1; ++i)
            s.vg[static_cast<std::size_t>(grid_at(s.lv, i, j))] =
                0.5f * (v[grid_at(nx, i, j + 1)] + v[grid_at(nx, i + 1, j + 1)]);
    return s;
}

// The streamfunction's flow along the frame, counter-clockwise, less the
// correction C1: south and north by column i = 2..NX-1, east and west by
// row k+1 for k = 1..NY-2 (vectors indexed as written; element 0 unused).
struct EdgeFlow {
    std::vector<float> s, e, n, w;
    double circulation = 0; // sum of flow times step length
};

EdgeFlow edge_flow(const Grid& psi, int32_t nx, int32_t ny, CentreSpacing sp, float c1) {
    const auto p = [&](int32_t i, int32_t j) {
        return psi[static_cast<std::size_t>(grid_at(nx, i, j))];
    };
    EdgeFlow f;
    f.s.assign(static_cast<std::size_t>(nx), 0.0f);
    f.n = f.s;
    f.e.assign(static_cast<std::size_t>(ny - 1), 0.0f);
    f.w = f.e;
    double we = 0, sn = 0;
    for (int32_t i = 2; i <= nx - 1; ++i) {
        f.s[i] = (p(i, 1) - p(i, 2)) / sp.dy - c1;
        f.n[i] = (p(i, ny) - p(i, ny - 1)) / sp.dy - c1;
        sn += static_cast<double>(f.s[i]) + f.n[i];
    }
    for (int32_t k = 1; k <= ny - 2; ++k) {
        f.e[k] = (p(nx, k + 1) - p(nx - 1, k + 1)) / sp.dx - c1;
        f.w[k] = (p(1, k + 1) - p(2, k + 1)) / sp.dx - c1;
        we += static_cast<double>(f.e[k]) + f.w[k];
    }
    f.circulation = sn * sp.dx + we * sp.dy;
    return f;
}

// The harmonic velocity potential on the frame of the cell-centre grid: the
// residual edge flow integrated counter-clockwise from the north-west
// corner, which the last step writes again with the closing value.
void harmonic_potential_frame(Grid& chih, const Staggered& st, const EdgeFlow& f, int32_t nx,
                              int32_t ny, CentreSpacing sp, float b1) {
    const int32_t lc = nx - 1;
    const auto at = [&](int32_t i, int32_t j) -> float& {
        return chih[static_cast<std::size_t>(grid_at(lc, i, j))];
    };
    double acc = 0.0;
    at(1, ny - 1) = 0.0f;
    for (int32_t j = ny - 2; j >= 1; --j) {
        acc += ((-static_cast<double>(st.v(1, j)) - b1) - f.w[j]) * sp.dy;
        at(1, j) = static_cast<float>(acc);
    }
    for (int32_t i = 2; i <= nx - 1; ++i) {
        acc += ((static_cast<double>(st.u(i - 1, 1)) - b1) - f.s[i]) * sp.dx;
        at(i, 1) = static_cast<float>(acc);
    }
    for (int32_t j = 1; j <= ny - 2; ++j) {
        acc += ((static_cast<double>(st.v(nx - 1, j)) - b1) - f.e[j]) * sp.dy;
        at(nx - 1, j + 1) = static_cast<float>(acc);
    }
    for (int32_t i = nx - 2; i >= 1; --i) {
        acc += ((-static_cast<double>(st.u(i, ny - 1)) - b1) - f.n[i + 1]) * sp.dx;
        at(i, ny - 1) = static_cast<float>(acc);
    }
}

// The same residual as the outward normal derivative of the harmonic
// streamfunction on the edges of the grid-point frame.
Grid harmonic_streamfunction_edges(const Staggered& st, const EdgeFlow& f, int32_t nx, int32_t ny,
                                   float b1) {
    Grid bn = sized(nx, ny);
    const auto at = [&](int32_t i, int32_t j) -> float& {
        return bn[static_cast<std::size_t>(grid_at(nx, i, j))];
    };
    for (int32_t k = 2; k <= ny - 1; ++k) {
        at(1, k) = (-st.v(1, k - 1) - b1) - f.w[k - 1];
        at(nx, k) = (st.v(nx - 1, k - 1) - b1) - f.e[k - 1];
    }
    for (int32_t i = 2; i <= nx - 1; ++i) {
        at(i, 1) = (st.u(i - 1, 1) - b1) - f.s[i];
        at(i, ny) = (-st.u(i - 1, ny - 1) - b1) - f.n[i];
    }
    return bn;
}

// The solver never writes the corners of the harmonic streamfunction; they
// take the value that continues the two edges beside them, so the
// grid-point means next to a corner are not pulled towards zero.
void fill_corners(Grid& a, int32_t nx, int32_t ny) {
    const auto v = [&](int32_t i, int32_t j) -> float& {
        return a[static_cast<std::size_t>(grid_at(nx, i, j))];
    };
    v(1, 1) = v(2, 1) + v(1, 2) - v(2, 2);
    v(nx, 1) = v(nx - 1, 1) + v(nx, 2) - v(nx - 1, 2);
    v(1, ny) = v(2, ny) + v(1, ny - 1) - v(2, ny - 1);
    v(nx, ny) = v(nx - 1, ny) + v(nx, ny - 1) - v(nx - 1, ny - 1);
}

} // namespace

HelmholtzPartition helmholtz_partition(const float* u, const float* v, int32_t nx, int32_t ny,
                                       CentreSpacing s, unsigned wanted) {
    HelmholtzPartition h;
    h.nx = nx;
    h.ny = ny;
    h.spacing = s;
    if (wanted & (kHarmonicPotential | kHarmonicStreamfunction)) wanted |= kStreamfunction;
    const int32_t itmax = 2 * nx * ny;
    const Grid ones = sized(nx, ny, 1.0f); // the interval grid and its staggered means
    const Staggered st = stagger(u, v, nx, ny);
    float mean = 0.0f;

    Grid zeta;
    if (wanted & kStreamfunction) {
        zeta = sized(nx - 2, ny - 2);
        VORTI(st.ug.data(), st.vg.data(), zeta.data(), mean, VorticityFactors::unit(nx, ny), s.dx,
              s.dy);
        h.psi = sized(nx, ny);
        h.psi_solve = RELAX1(h.psi.data(), zeta.data(), s.dx, s.dy, nx, ny, kHelmholtzTolerance, 0,
                             nullptr, ones.data(), itmax);
    }
    if (wanted & kVelocityPotential) {
        Grid delta = sized(nx - 3, ny - 3);
        DIVERG(st.ug.data(), st.vg.data(), delta.data(), mean, ones.data(), ones.data(), s.dx, s.dy,
               nx, ny);
        h.chi = sized(nx - 1, ny - 1);
        h.chi_solve = RELAX2(h.chi.data(), delta.data(), s.dx, s.dy, nx, ny, kHelmholtzTolerance, 0,
                             nullptr, ones.data(), itmax);
    }
    if (!(wanted & (kHarmonicPotential | kHarmonicStreamfunction))) return h;

    // Circulation around the frame: the correction C1 makes the
    // streamfunction's circulation the area integral of the vorticity; B1
    // spreads what the observed circulation differs from that along the
    // edge, so the residual edge flow integrates to zero.
    h.perimeter = 2.0 * (nx - 2) * s.dx + 2.0 * (ny - 2) * s.dy;
    for (const float z : zeta)
        h.vorticity_integral += static_cast<double>(z) * s.dx * s.dy;
    double obs_sn = 0, obs_we = 0;
    for (int32_t i = 1; i <= nx - 2; ++i)
        obs_sn += static_cast<double>(st.u(i, 1)) - st.u(i, ny - 1);
    for (int32_t k = 1; k <= ny - 2; ++k)
        obs_we += static_cast<double>(st.v(nx - 1, k)) - st.v(1, k);
    h.observed_circulation = obs_sn * s.dx + obs_we * s.dy;
    const EdgeFlow first = edge_flow(h.psi, nx, ny, s, 0.0f);
    h.c1 = static_cast<float>((first.circulation - h.vorticity_integral) / h.perimeter);
    const EdgeFlow flow = edge_flow(h.psi, nx, ny, s, h.c1);
    h.circulation = flow.circulation;
    // The path's length over the interval grid, which is one.
    const double weight = h.perimeter;
    h.b1 = static_cast<float>((h.observed_circulation - h.circulation) / weight);

    const Grid zero = sized(nx - 2, ny - 2);
    if (wanted & kHarmonicPotential) {
        h.chih = sized(nx - 1, ny - 1);
        harmonic_potential_frame(h.chih, st, flow, nx, ny, s, h.b1);
        h.chih_solve = RELAX2(h.chih.data(), zero.data(), s.dx, s.dy, nx, ny, kHelmholtzTolerance,
                              0, nullptr, ones.data(), itmax);
    }
    if (wanted & kHarmonicStreamfunction) {
        const Grid bn = harmonic_streamfunction_edges(st, flow, nx, ny, h.b1);
        h.psih = sized(nx, ny);
        h.psih_solve = RELAX1(h.psih.data(), zero.data(), s.dx, s.dy, nx, ny, kHelmholtzTolerance,
                              1, bn.data(), ones.data(), itmax);
        fill_corners(h.psih, nx, ny);
    }
    return h;
}

} // namespace nimbo

#include "diagnostics/dynamic/relax.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::grid_at;
using nimbo::grid_points;
using nimbo::kRelaxHeld;
using nimbo::kRelaxOmega;
using nimbo::RelaxReport;

namespace {

// The forcing of point (i, j) of A is F(i - shift, j - shift) of an array
// with leading dimension `lead`.
struct Forcing {
    const float* f;
    int32_t lead;
    int32_t shift;
};

// Normal-derivative frame of the grid-point solver's mode 1.
struct Neumann {
    const float* b;
    float dx, dy;
};

// One sweep's tally: points with |R| above the tolerance, largest |R|.
struct SweepTally {
    int32_t over = 0;
    float largest = 0.0f;
};

// The relaxation of single points of A: `term` holds F DX^2 / (4 G^2) at
// each point; `held` is the offset of the held centre (-1: none).
struct Relaxer {
    float* a;
    const float* term;
    std::ptrdiff_t nx;
    std::ptrdiff_t held;
    float tol;
};

// Relaxes the point at offset k and returns |R|.
inline float relax_point(const Relaxer& x, std::ptrdiff_t k) {
    float* a = x.a;
    const std::ptrdiff_t nx = x.nx;
    const float r = 0.25f * ((a[k + 1] + a[k + nx]) + (a[k - nx] + a[k - 1])) - a[k] - x.term[k];
    a[k] = k == x.held ? kRelaxHeld : a[k] + kRelaxOmega * r;
    return std::fabs(r);
}

// Rows of a sweep relaxed together: row j0+r runs r points behind row j0,
// so every point still finds its west and south neighbours new and its east
// and north ones old, exactly as in a row-by-row sweep, while the rows'
// updates no longer wait on each other point by point.
constexpr int32_t kWave = 8;

// The rows j0 .. j0+rows-1 (rows <= kWave), interior columns only.
void sweep_rows(const Relaxer& x, int32_t j0, int32_t rows, SweepTally& tally) {
    const std::ptrdiff_t nx = x.nx;
    const std::ptrdiff_t base = (j0 - 1) * nx;
    const int32_t last = static_cast<int32_t>(nx) - 2; // interior columns 1..nx-2 (0-based)
    const float tol = x.tol;
    int32_t over = 0;
    float largest = tally.largest;
    const auto count = [&](float m) {
        over += m > tol;
        largest = std::max(largest, m);
    };
    const auto step = [&](int32_t t) {
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t c = t - r;
            if (c >= 1 && c <= last) count(relax_point(x, base + r * nx + c));
        }
    };
    int32_t t = 1;
    if (rows == kWave && last >= kWave) {
        for (; t < kWave; ++t)
            step(t);
        for (; t <= last; ++t) // every row inside: unrolled
            for (int32_t r = 0; r < kWave; ++r)
                count(relax_point(x, base + r * nx + (t - r)));
    }
    for (; t <= last + rows - 1; ++t)
        step(t);
    tally.over += over;
    tally.largest = largest;
}

// Mode 1: the west and east points of row j, and the south (north) edge
// when j is the first (last) interior row, from the interior next to them.
void set_edges_of_row(float* a, int32_t nx, int32_t ny, int32_t j, const Neumann& e) {
    const std::ptrdiff_t r = grid_at(nx, 1, j);
    a[r] = a[r + 1] + e.dx * e.b[r];
    a[r + nx - 1] = a[r + nx - 2] + e.dx * e.b[r + nx - 1];
    if (j == 2)
        for (int32_t c = 1; c <= nx - 2; ++c)
            a[c] = a[nx + c] + e.dy * e.b[c];
    if (j == ny - 1) {
        const std::ptrdiff_t top = grid_at(nx, 1, ny);
        for (int32_t c = 1; c <= nx - 2; ++c)
            a[top + c] = a[top - nx + c] + e.dy * e.b[top + c];
    }
}

// The sweeps of all three solvers on an nx by ny array. Every edge point of
// mode 1 is read only by its interior neighbour, which no earlier point of
// the sweep changes, so the edges of the rows about to be relaxed can be set
// before them. The held centre is relaxed and counted like any point and set
// back at once; on a grid with a single interior row or column it lies on
// the frame, where only the final setting holds it.
RelaxReport solve(const char* name, float* a, int32_t nx, int32_t ny, Forcing f, const float* g,
                  float dx, float tol, int32_t itmax, const Neumann* edges) {
    RelaxReport rep;
    if (nx < 3 || ny < 3) {
        rep.sweeps = 1;
        rep.converged = true;
        return rep;
    }
    const float dx2 = dx * dx;
    std::vector<float> term(static_cast<std::size_t>(grid_points(nx, ny)), 0.0f);
    for (int32_t j = 2; j <= ny - 1; ++j) {
        for (int32_t i = 2; i <= nx - 1; ++i) {
            const std::ptrdiff_t k = grid_at(nx, i, j);
            const float fk = f.f[grid_at(f.lead, i - f.shift, j - f.shift)];
            term[static_cast<std::size_t>(k)] = fk * dx2 / (4.0f * g[k] * g[k]);
        }
    }
    const std::ptrdiff_t kc = grid_at(nx, nx / 2, ny / 2);
    if (edges) a[kc] = kRelaxHeld;
    const Relaxer x{a, term.data(), nx, edges ? kc : -1, tol};
    const int32_t most = std::max(itmax, 1);
    SweepTally t;
    do {
        t = {};
        for (int32_t j0 = 2; j0 <= ny - 1; j0 += kWave) {
            const int32_t rows = std::min(kWave, ny - j0);
            if (edges)
                for (int32_t j = j0; j < j0 + rows; ++j)
                    set_edges_of_row(a, nx, ny, j, *edges);
            sweep_rows(x, j0, rows, t);
        }
        ++rep.sweeps;
    } while (t.over > 0 && rep.sweeps < most);
    if (edges) {
        for (int32_t j = 2; j <= ny - 1; ++j)
            set_edges_of_row(a, nx, ny, j, *edges);
        a[kc] = kRelaxHeld;
    }
    rep.largest = t.largest;
    rep.converged = t.over == 0;
    if (!rep.converged)
        nimbo::runlog::line(nimbo::ListLine(name) << " STOPPED AFTER" << rep.sweeps
                                                  << " SWEEPS, LARGEST RESIDUAL" << rep.largest);
    return rep;
}

// Calls point(v) for every value on the outer frame of an nx by ny grid.
template <class Point> void for_frame(float* a, int32_t nx, int32_t ny, Point point) {
    if (nx < 1 || ny < 1) return;
    for (int32_t j = 1; j <= ny; ++j) {
        float* row = a + grid_at(nx, 1, j);
        if (j == 1 || j == ny) {
            std::for_each(row, row + nx, point);
        } else {
            point(row[0]);
            point(row[nx - 1]);
        }
    }
}

} // namespace

RelaxReport RELAX1(float* a, const float* f, float dx, float dy, int32_t nx, int32_t ny, float tol,
                   int32_t mode, const float* b, const float* g, int32_t itmax) {
    if (nimbo::TRCFLG) nimbo::trace(nimbo::ListLine("Relax1 START ") << nx << ny << itmax);
    const Neumann edges{b, dx, dy};
    const RelaxReport rep =
        solve("RELAX1", a, nx, ny, {f, nx - 2, 1}, g, dx, tol, itmax, mode == 1 ? &edges : nullptr);
    nimbo::trace("Relax1 END ");
    return rep;
}

RelaxReport RELAX2(float* a, const float* f, float dx, float dy, int32_t nx, int32_t ny, float tol,
                   int32_t mode, const float* b, const float* g, int32_t itmax) {
    if (nimbo::TRCFLG) nimbo::trace(nimbo::ListLine("Relax2 START ") << 0);
    const RelaxReport rep =
        solve("RELAX2", a, nx - 1, ny - 1, {f, nx - 3, 1}, g, dx, tol, itmax, nullptr);
    nimbo::trace("Relax2 END ");
    return rep;
}

RelaxReport RELAX(float* a, const float* f, float dx, float spare, int32_t nx, int32_t ny,
                  float tol, const float* g, int32_t itmax) {
    nimbo::trace("relax START ");
    const RelaxReport rep = solve("RELAX", a, nx, ny, {f, nx, 0}, g, dx, tol, itmax, nullptr);
    // A frame point still at 0.0 was never given a value.
    for_frame(a, nx, ny, [](float& v) {
        if (v == 0.0f) v = nimbo::GMISS;
    });
    nimbo::trace("relax END ");
    return rep;
}

void WWINT(const float* x1, const float* x2, float* o1, float* o2, int32_t nx, int32_t ny,
           const float* d1, const float* d2) {
    const int32_t l1 = nx - 2, l2 = nx - 1; // leading dimensions of X1 and X2
    for (int32_t j = 1; j <= ny - 2; ++j) {
        const std::ptrdiff_t k1 = grid_at(l1, 1, j), k2 = grid_at(l2, 1, j);
        float* r1 = o1 + grid_at(nx, 2, j + 1);
        float* r2 = o2 + grid_at(nx, 2, j + 1);
        for (int32_t c = 0; c < nx - 2; ++c) {
            r1[c] = 0.5f * (x1[k1 + c] / d1[k1 + c] + x1[k1 + l1 + c] / d1[k1 + l1 + c]);
            r2[c] = 0.5f * (x2[k2 + c] / d2[k2 + c] + x2[k2 + c + 1] / d2[k2 + c + 1]);
        }
    }
    for_frame(o1, nx, ny, [](float& v) { v = 9.8E29f; });
}

void SPCVAL(float* a, int32_t nx, int32_t ny) {
    for_frame(a, nx, ny, [](float& v) { v = nimbo::GMISS; });
}

#include "core/grid/stackops.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/format/fortran_format.h"
#include "core/grid/derivs.h"
#include "core/grid/grid_window.h"
#include "core/grid/gridops.h"
#include "core/grid/metric_terms.h"
#include "core/grid/missing.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::GrdStk;
using nimbo::grid_at;

namespace {

// A window clipped to the grid.
struct Window {
    int16_t i1, i2, j1, j2;
};

int16_t bound16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, 0, INT16_MAX));
}

Window whole(const GrdStk& g) {
    return {1, bound16(g.nx), 1, bound16(g.ny)};
}

Window clipped(const GrdStk& g, int16_t i1, int16_t i2, int16_t j1, int16_t j2) {
    return {std::max<int16_t>(i1, 1), std::min<int16_t>(i2, bound16(g.nx)),
            std::max<int16_t>(j1, 1), std::min<int16_t>(j2, bound16(g.ny))};
}

// StackStatus of an operator that needs `need` grids and slots up to
// count + `above`: kStackDone when it can run.
nimbo::StackStatus check(const GrdStk& g, int need, int above) {
    if (g.count < need) return nimbo::kTooFewGrids;
    if (!g.has_room(g.count + above)) return nimbo::kStackFull;
    return nimbo::kStackDone;
}

void trace_count(const char* text, int16_t n) {
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine(text) << n).str());
}

inline float biquad(float f1, float f2, float f3, float f4) {
    return (5 * (f2 + f3) - f1 - f4) / 8;
}

// Slot N-1 := top op second through the given operator; N := N-1.
template <class Op> void combine_scalars(GrdStk& g, int16_t iop, const char* name, Op op) {
    const int16_t n = g.count;
    const Window w = whole(g);
    op(g.slot(n), g.slot(n - 1), g.slot(n - 1), iop, g.nx, g.ny, w.i1, w.i2, w.j1, w.j2);
    g.count = static_cast<int16_t>(n - 1);
    nimbo::WRKNAM.set(n - 1, name);
}

// Pair (N-3, N-2) := pair (N-1, N) op pair (N-3, N-2); N := N-2.
template <class Op>
void combine_vectors(GrdStk& g, int16_t iop, const char* uname, const char* vname, Op op) {
    const int16_t n = g.count;
    const Window w = whole(g);
    op(g.slot(n - 1), g.slot(n - 3), g.slot(n - 3), iop, g.nx, g.ny, w.i1, w.i2, w.j1, w.j2);
    op(g.slot(n), g.slot(n - 2), g.slot(n - 2), iop, g.nx, g.ny, w.i1, w.i2, w.j1, w.j2);
    g.count = static_cast<int16_t>(n - 2);
    nimbo::WRKNAM.set(n - 3, uname);
    nimbo::WRKNAM.set(n - 2, vname);
}

// Slot N-3 := f(U1, V1, U2, V2) over the window, 1.0E30 where a component
// is above 1E20; N := N-3.
template <class F> void vector_product(GrdStk& g, Window w, F f) {
    const int16_t n = g.count;
    float* u1 = g.slot(n - 3);
    const float* v1 = g.slot(n - 2);
    const float* u2 = g.slot(n - 1);
    const float* v2 = g.slot(n);
    nimbo::for_window(g.nx, w.i1, w.i2, w.j1, w.j2, [&](std::ptrdiff_t k) {
        const float a = u1[k], b = v1[k], c = u2[k], d = v2[k];
        const bool missing =
            !(a <= 1.0E20f) || !(b <= 1.0E20f) || !(c <= 1.0E20f) || !(d <= 1.0E20f);
        u1[k] = missing ? nimbo::kOperatorMissing : f(a, b, c, d);
    });
    g.count = static_cast<int16_t>(n - 3);
}

} // namespace

void SMLTDV(GrdStk& g, int16_t iop, nimbo::StackStatus& status) {
    trace_count("smltdv start ", g.count);
    status = check(g, 2, 0);
    if (status == nimbo::kStackDone) combine_scalars(g, iop, "SPDT", GMLTDV);
    nimbo::trace("smltdv end");
}

void SSUMDF(GrdStk& g, int16_t iop, nimbo::StackStatus& status) {
    trace_count("ssumdf start ", g.count);
    status = check(g, 2, 0);
    if (status == nimbo::kStackDone) {
        combine_scalars(g, iop, "SSUM", GSUMDF);
        std::string line = nimbo::fmt_i(g.count, 4);
        for (const nimbo::C4& name : nimbo::WRKNAM.names)
            line += ' ' + name.str();
        nimbo::runlog::line(line);
    }
    nimbo::trace("ssumdf end");
}

void SVMLDV(GrdStk& g, nimbo::StackStatus& status) {
    nimbo::trace("svmldv start");
    status = check(g, 3, 0);
    if (status == nimbo::kStackDone) {
        const int16_t n = g.count;
        const Window w = whole(g);
        GMLTDV(g.slot(n), g.slot(n - 1), g.slot(n - 1), 1, g.nx, g.ny, w.i1, w.i2, w.j1, w.j2);
        GMLTDV(g.slot(n), g.slot(n - 2), g.slot(n - 2), 1, g.nx, g.ny, w.i1, w.i2, w.j1, w.j2);
        g.count = static_cast<int16_t>(n - 1);
        nimbo::WRKNAM.set(n - 2, "UFLX");
        nimbo::WRKNAM.set(n - 1, "VFLX");
    }
    nimbo::trace("svmldv end");
}

void VSUMDF(GrdStk& g, int16_t iop, nimbo::StackStatus& status) {
    nimbo::trace("vsumdf start");
    status = check(g, 4, 0);
    if (status == nimbo::kStackDone) combine_vectors(g, iop, "USUM", "VSUM", GSUMDF);
    nimbo::trace("vsumdf end");
}

void VMLTDV(GrdStk& g, int16_t iop, nimbo::StackStatus& status) {
    nimbo::trace("vmltdv start");
    status = check(g, 4, 0);
    if (status == nimbo::kStackDone) combine_vectors(g, iop, "UPDT", "VPDT", GMLTDV);
    nimbo::trace("vmltdv end");
}

void VDOTPR(GrdStk& g, int16_t i1, int16_t i2, int16_t j1, int16_t j2, nimbo::StackStatus& status) {
    nimbo::trace("vdotpr start");
    status = check(g, 4, 0);
    if (status == nimbo::kStackDone)
        vector_product(g, clipped(g, i1, i2, j1, j2),
                       [](float u1, float v1, float u2, float v2) { return u1 * u2 + v1 * v2; });
    nimbo::trace("vdotpr end");
}

void VCRSPR(GrdStk& g, int16_t i1, int16_t i2, int16_t j1, int16_t j2, nimbo::StackStatus& status) {
    nimbo::trace("vcrspr start");
    status = check(g, 4, 0);
    if (status == nimbo::kStackDone)
        vector_product(g, clipped(g, i1, i2, j1, j2),
                       [](float u1, float v1, float u2, float v2) { return u1 * v2 - v1 * u2; });
    nimbo::trace("vcrspr end");
}

void KNMTC(float fac, float* u, const float* v, float* out, const float* dxg, int32_t nx,
           int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2, int16_t mscl,
           std::string_view word) {
    nimbo::trace("knmtc start ");
    const std::size_t n = static_cast<std::size_t>(nimbo::grid_points(nx, ny));
    if (mscl != 0) {
        const std::vector<float> f(n, fac);
        GMLTDV(f.data(), u, u, mscl > 0 ? 1 : -1, nx, ny, i1, i2, j1, j2);
    }
    const nimbo::C8 w(word);
    const bool divergent = w == "DVRG" || w == "CNVG" || w == "STDF";
    if (divergent || w == "RVRT" || w == "SHDF") {
        std::vector<float> t1(n, 0.0f), t2(n, 0.0f);
        // DVRG, CNVG, STDF: du/dx and dv/dy; RVRT, SHDF: dv/dx and du/dy.
        DDX(divergent ? u : v, t1.data(), dxg, nx, ny, i1, i2, j1, j2);
        DDY(divergent ? v : u, t2.data(), dxg, nx, ny, i1, i2, j1, j2);
        const bool sum = w == "DVRG" || w == "CNVG" || w == "SHDF";
        GSUMDF(t1.data(), t2.data(), out, sum ? 1 : -1, nx, ny, i1, i2, j1, j2);
        // The grid's metric terms, with the signs of the word's field
        // (metric_terms.h): a wind along the parallels of a latitude/
        // longitude grid turns with them, which the differences alone miss.
        const nimbo::MetricTerms m = nimbo::metric_terms(dxg, nx, ny, i1, i2, j1, j2);
        const float su = w == "STDF" ? -1.0f : 1.0f, sv = w == "SHDF" ? -1.0f : 1.0f;
        nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
            const float uu = u[k], vv = v[k];
            if (!(uu <= 1.0E29f && uu >= -1.0E29f && vv <= 1.0E29f && vv >= -1.0E29f) ||
                nimbo::is_missing(out[k]))
                return;
            out[k] += divergent ? su * uu * m.along_x[k] + vv * m.along_y[k]
                                : sv * vv * m.along_x[k] - uu * m.along_y[k];
        });
        if (w == "CNVG")
            nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
                out[k] = nimbo::is_missing(out[k]) ? nimbo::GMISS : -out[k];
            });
    }
    nimbo::trace("knmtc end");
}

void KNMTCS(GrdStk& g, const float* dxg, std::string_view word, nimbo::StackStatus& status) {
    nimbo::trace("knmtcs start");
    status = check(g, 2, 1);
    if (status == nimbo::kStackDone) {
        const int16_t n = g.count;
        const Window w = whole(g);
        KNMTC(0.0f, g.slot(n - 1), g.slot(n), g.slot(n + 1), dxg, g.nx, g.ny, w.i1, w.i2, w.j1,
              w.j2, 0, word);
        g.count = static_cast<int16_t>(n - 1);
        GCOPY(g.slot(n + 1), g.slot(n - 1), g.nx, g.ny, 0);
    }
    nimbo::trace("knmtcs end");
}

void ADVECT(GrdStk& g, const float* dxg, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            nimbo::StackStatus& status) {
    nimbo::trace("advect start ");
    status = check(g, 3, 1);
    if (status == nimbo::kStackDone) {
        const int16_t n = g.count;
        const Window all = whole(g);
        VDDELS(g.slot(n), g.slot(n - 2), g.slot(n - 1), g.slot(n + 1), dxg, g.nx, g.ny, all.i1,
               all.i2, all.j1, all.j2);
        g.count = static_cast<int16_t>(n - 2);
        float* out = g.slot(n - 2);
        const float* adv = g.slot(n + 1);
        const Window w = clipped(g, i1, i2, j1, j2);
        // Advection is -V.grad(S); a missing point stays missing.
        nimbo::for_window(g.nx, w.i1, w.i2, w.j1, w.j2, [&](std::ptrdiff_t k) {
            out[k] = nimbo::is_missing(adv[k]) ? nimbo::GMISS : -adv[k];
        });
        nimbo::WRKNAM.set(n - 2, "ADVT");
        if (g.ny >= 2) out[grid_at(g.nx, 1, 1)] = out[grid_at(g.nx, 1, 2)];
    }
    nimbo::trace("advect end ");
}

void GRAD(GrdStk& g, const float* dxg, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
          nimbo::StackStatus& status) {
    nimbo::trace("grad start");
    status = check(g, 1, 2);
    if (status == nimbo::kStackDone) {
        const int16_t n = g.count;
        const Window w = clipped(g, i1, i2, j1, j2);
        float* s = g.slot(n);
        DDY(s, g.slot(n + 1), dxg, g.nx, g.ny, w.i1, w.i2, w.j1, w.j2);
        DDX(s, g.slot(n + 2), dxg, g.nx, g.ny, w.i1, w.i2, w.j1, w.j2);
        const float* ddx = g.slot(n + 2);
        nimbo::for_window(g.nx, w.i1, w.i2, w.j1, w.j2, [&](std::ptrdiff_t k) { s[k] = ddx[k]; });
        g.count = static_cast<int16_t>(n + 1);
    }
    nimbo::trace("grad end");
}

void UVCOMP(GrdStk& g, int32_t mode) {
    nimbo::trace("uvcomp start");
    if (check(g, 2, 0) == nimbo::kStackDone) {
        const int16_t n = g.count;
        if (mode != 1) SGRSWP(g.slot(n - 1), g.slot(n), g.nx, g.ny);
        g.count = static_cast<int16_t>(n - 1);
    }
    nimbo::trace("uvcomp end");
}

float BIQUAD(float f1, float f2, float f3, float f4) {
    nimbo::trace("biquad start");
    const float r = biquad(f1, f2, f3, f4);
    nimbo::trace("biquad end");
    return r;
}

void QUAD(GrdStk& g, int first) {
    nimbo::trace("quad start");
    const int k = g.count < 2 ? 1 : 2;
    const int scratch = first + k;
    if (first >= 1 && g.has_room(scratch)) {
        const int32_t nx = g.nx, ny = g.ny;
        float* t = g.slot(scratch);
        for (int s = first; s < scratch; ++s) {
            float* a = g.slot(s);
            GCOPY(a, t, nx, ny, 0);
            if (ny <= 6) continue;
            for (int32_t r = 4; r <= ny - 3; ++r) {
                float* out = a + grid_at(nx, 1, r);
                const float* r2 = t + grid_at(nx, 1, r - 2);
                const float* r1 = t + grid_at(nx, 1, r - 1);
                const float* p1 = t + grid_at(nx, 1, r + 1);
                const float* p2 = t + grid_at(nx, 1, r + 2);
                for (int32_t i = 0; i < nx; ++i)
                    out[i] = biquad(r2[i], r1[i], p1[i], p2[i]);
            }
        }
    }
    nimbo::trace("quad end");
}

void SGRCPY(float* a, float* b, int32_t nx, int32_t ny) {
    nimbo::trace("sgrcpy start");
    GCOPY(a, b, nx, ny, 0);
    nimbo::trace("sgrcpy end");
}

void SGRSWP(float* a, float* b, int32_t nx, int32_t ny) {
    nimbo::trace("sgrswp start");
    GCOPY(a, b, nx, ny, 1);
    nimbo::trace("sgrswp end");
}

void VGRCPY(float* u1, float* v1, float* u2, float* v2, int32_t nx, int32_t ny) {
    nimbo::trace("vgrcpy start");
    GCOPY(u1, u2, nx, ny, 0);
    GCOPY(v1, v2, nx, ny, 0);
    nimbo::trace("vgrcpy end");
}

void VGRSWP(float* u1, float* v1, float* u2, float* v2, int32_t nx, int32_t ny) {
    nimbo::trace("vgrswp start");
    GCOPY(u1, u2, nx, ny, 1);
    GCOPY(v1, v2, nx, ny, 1);
    nimbo::trace("vgrswp end");
}

void XCMPNT(const float* w, float* out, int32_t nx, int32_t ny, nimbo::StackStatus& status) {
    nimbo::trace("xcmpnt start");
    COPY(w, out, nx, ny);
    status = nimbo::kNoFailure;
    nimbo::trace("xcmpnt end");
}

void YCMPNT(const float* w, float* out, int32_t nx, int32_t ny, nimbo::StackStatus& status) {
    nimbo::trace("ycmpnt start");
    COPY(w + nimbo::grid_points(nx, ny), out, nx, ny);
    status = nimbo::kNoFailure;
    nimbo::trace("ycmpnt end");
}

/*
 * Solves for a potential whose Laplacian is the negated vertical motion, then takes its negated
 * gradient and the derivatives of that vector. Omega and the map spacing pass through the
 * relaxation, then vector_of, then derivatives_of, and each stage reads neighbours in the one
 * before, so the missing marks are spread once more at each stage. CALCSTRMFUNCVECTOR blanks both
 * output slots, checks the spacing, fetches omega and runs the product.
 */
#include "diagnostics/dynamic/vector_streamfunction.h"

#include <algorithm>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

// Applied after the solve, so the solver's tolerance refers to the unscaled potential.
constexpr float kPotentialScale = 1.0E-6f;

// The spacing serves as a divisor, so zero, negative and NaN values are refused along with missing
// ones.
bool usable_spacing(float d) {
    return !is_absent(d) && d > 0.0f;
}

// The vector -grad(A) over rows 2..NY-1 and columns 2..NX-1 (0 elsewhere).
void vector_of(const std::vector<float>& a, const std::vector<float>& g, CentreSpacing s,
               int32_t nx, int32_t ny, std::vector<float>& px, std::vector<float>& py) {
    // Inside these bounds BCGRID returns the centred neighbours and 0.5. With A 3 to the east and
    // 1 to the west, g 2 and s.dx 200000, px is -2 x 0.5 x 2 / 200000 = -1E-5.
    for (int32_t j = 2; j <= ny - 1; ++j) {
        int32_t jp = 0, jm = 0;
        float fy = 0;
        BCGRID(j, 1, ny, jp, jm, fy);
        for (int32_t i = 2; i <= nx - 1; ++i) {
            int32_t ip = 0, im = 0;
            float fx = 0;
            BCGRID(i, 1, nx, ip, im, fx);
            const std::ptrdiff_t q = grid_at(nx, i, j);
            px[q] = -(a[grid_at(nx, ip, j)] - a[grid_at(nx, im, j)]) * fx * g[q] / s.dx;
            py[q] = -(a[grid_at(nx, i, jp)] - a[grid_at(nx, i, jm)]) * fy * g[q] / s.dy;
        }
    }
}

// d(P/G) in x (into dx) and in y (into dy) times G^2 / 2, over rows
// 3..NY-2 and columns 3..NX-2.
void derivatives_of(const std::vector<float>& p, const std::vector<float>& g, CentreSpacing s,
                    int32_t nx, int32_t ny, float* dx, float* dy) {
    // Points without a usable spacing hold 2 in g, so this quotient has a divisor there too.
    const auto ratio = [&](int32_t i, int32_t j) {
        const std::ptrdiff_t q = grid_at(nx, i, j);
        return p[q] / g[q];
    };
    // Starting at 3 keeps the differences off the outermost rows and columns of p, which vector_of
    // does not compute and which hold 0.
    for (int32_t j = 3; j <= ny - 2; ++j) {
        int32_t jp = 0, jm = 0;
        float fy = 0;
        BCGRID(j, 1, ny, jp, jm, fy);
        for (int32_t i = 3; i <= nx - 2; ++i) {
            int32_t ip = 0, im = 0;
            float fx = 0;
            BCGRID(i, 1, nx, ip, im, fx);
            const std::ptrdiff_t q = grid_at(nx, i, j);
            // A null target skips that direction, so single products do not pay for both.
            if (dx) dx[q] = (ratio(ip, j) - ratio(im, j)) * (fx * g[q] * g[q]) / s.dx;
            if (dy) dy[q] = (ratio(i, jp) - ratio(i, jm)) * (fy * g[q] * g[q]) / s.dy;
        }
    }
}

} // namespace

bool vector_streamfunction_is_pair(int16_t flag) {
    return flag == 2 || flag == 5 || flag == 6;
}

RelaxReport vector_streamfunction(const float* omega, const float* dmap, CentreSpacing distance,
                                  int32_t nx, int32_t ny, int16_t flag, float* first,
                                  float* second) {
    const auto np = static_cast<std::size_t>(grid_points(nx, ny));
    std::fill_n(first, np, GMISS);
    if (vector_streamfunction_is_pair(flag)) std::fill_n(second, np, GMISS);
    // Without interior points everything is frame.
    if (nx < 3 || ny < 3) return {};
    // Indices count from 1 and the halves round down: a 93 by 65 grid is centred on point (46,
    // 32).
    const float d0 = dmap[grid_at(nx, nx / 2, ny / 2)];
    if (!usable_spacing(d0)) return {};

    // G relative to the centre, and the forcing -omega. A point without
    // omega or spacing is solved with no forcing and is missing afterwards.
    std::vector<float> g(np), w(np), a(np, 0.0f);
    MissingMask missing(np, 0);
    for (std::size_t q = 0; q < np; ++q) {
        const bool spaced = usable_spacing(dmap[q]);
        // With 80 km at the centre, a point with 40 km gets 4 and the centre itself gets 2.
        g[q] = spaced ? 2.0f * d0 / dmap[q] : 2.0f;
        if (!spaced || is_absent(omega[q])) {
            missing[q] = 1;
            w[q] = 0.0f;
        } else {
            w[q] = -omega[q];
        }
    }
    const CentreSpacing s = interval_weighted(distance, g.data(), nx, ny);
    const RelaxReport rep =
        RELAX(a.data(), w.data(), s.dx, 0.0f, nx, ny, kVectorStreamfunctionTolerance, g.data(),
              kVectorStreamfunctionSweeps);
    // Marked points are left out, because scaling 9.9E31 would turn it into 9.9E25 and lose the
    // mark.
    for (float& x : a)
        if (x != 0.0f && !is_absent(x)) x *= kPotentialScale;
    // Returns before the frame is reset to 0 below, so the potential keeps its missing frame.
    if (flag == 1) {
        std::copy(a.begin(), a.end(), first);
        write_missing(missing, {first, np});
        return rep;
    }
    // Other flags keep the 9.9E31 filled in at the start, though the solve has run and its report
    // is returned.
    if (flag < 2 || flag > 10) return rep;

    // The derivatives read the frame at its solved value.
    for (float& x : a)
        if (is_absent(x)) x = 0.0f;
    std::vector<float> px(np, 0.0f), py(np, 0.0f);
    vector_of(a, g, s, nx, ny, px, py);
    const MissingMask reach1 = spread(missing, nx, ny);

    // The products over rows 3..NY-2 and columns 3..NX-2.
    const auto give = [&](const std::vector<float>& from, float* to, const MissingMask& reach) {
        // The two outer rows and columns are not visited, so they keep the initial 9.9E31.
        for_window(nx, 3, nx - 2, 3, ny - 2, [&](std::ptrdiff_t q) {
            to[q] = reach[static_cast<std::size_t>(q)] ? GMISS : from[static_cast<std::size_t>(q)];
        });
    };
    switch (flag) {
    case 2:
        give(px, first, reach1);
        give(py, second, reach1);
        return rep;
    case 3:
        give(px, first, reach1);
        return rep;
    case 4:
        give(py, first, reach1);
        return rep;
    default:
        break;
    }
    // Flags 5..10: the derivatives of PX (5, 7, 8) or PY (6, 9, 10).
    const bool of_x = flag == 5 || flag == 7 || flag == 8;
    // Flag 9, for example, has of_x false and only along_x true, which selects the x derivative of
    // PY.
    const bool along_x = flag == 5 || flag == 6 || flag == 7 || flag == 9;
    const bool along_y = flag == 5 || flag == 6 || flag == 8 || flag == 10;
    std::vector<float> dx(np, GMISS), dy(np, GMISS);
    derivatives_of(of_x ? px : py, g, s, nx, ny, along_x ? dx.data() : nullptr,
                   along_y ? dy.data() : nullptr);
    // PXX at column 8 reads PX at column 9, which reads A at column 10, so a gap in column 10 has
    // to be carried a second step.
    const MissingMask reach2 = spread(reach1, nx, ny);
    if (along_x && along_y) {
        give(dx, first, reach2);
        give(dy, second, reach2);
    } else {
        give(along_x ? dx : dy, first, reach2);
    }
    return rep;
}

} // namespace nimbo

void CALCSTRMFUNCVECTOR(float* s1, float* s2, int16_t iflag, int16_t& ngrid, int32_t nx, int32_t ny,
                        nimbo::DiagnosticStatus& status) {
    using namespace nimbo;
    if (TRCFLG) trace(ListLine("CALCSTRMFUNCVECTOR START - IFLAG,ISTUF = ") << iflag << ngrid);
    status = kNoFailure;
    const auto np = static_cast<std::size_t>(grid_points(nx, ny));
    // Filled before anything can fail, so each early return leaves both slots missing.
    std::fill_n(s1, np, GMISS);
    std::fill_n(s2, np, GMISS);
    const auto end = [&](DiagnosticStatus st) {
        status = st;
        if (TRCFLG) trace(ListLine("CALCSTRMFUNCVECTOR END ") << ngrid);
    };

    CentreSpacing distance;
    std::vector<float> dmap;
    // The centre test is repeated here because vector_streamfunction would answer a bad centre
    // with missing values only, not with a status.
    if (!map_centre_spacing(nx, ny, distance, &dmap) || dmap.empty() ||
        !usable_spacing(dmap[static_cast<std::size_t>(grid_at(nx, nx / 2, ny / 2))])) {
        runlog::line("CALCSTRMFUNCVECTOR: NO GRID SPACING");
        return end(kNoStreamfunctionSpacing);
    }
    std::vector<float> omega(np);
    {
        // The guard lives only as long as this block, which covers the level change and the fetch;
        // the early return leaves through it as well.
        const RequestWordsGuard guard;
        request_single_level(guard.level());
        FieldFetcher fetch(nx, ny);
        if (fetch("OMEG", omega.data()) != kNoFailure) return end(kNoVerticalMotion);
    }
    vector_streamfunction(omega.data(), dmap.data(), distance, nx, ny, iflag, s1, s2);
    // Reached only after omega and the spacing were found, so a failure leaves the count alone.
    if (vector_streamfunction_is_pair(iflag)) ++ngrid;
    end(kNoFailure);
}

// For the range 1..65, K = 10 gives 11, 9 and 0.5, K = 1 gives 2, 1 and 1, and K = 65 gives 65, 64
// and 1. The factor is one over the number of intervals between the two neighbours, so callers
// divide by a single spacing. The upper end is tested first.
void BCGRID(int32_t K, int32_t LO, int32_t HI, int32_t& KP, int32_t& KM, float& FAC) {
    if (K + 1 > HI) {
        KP = K;
        KM = K - 1;
        FAC = 1.0f;
        return;
    }
    KP = K + 1;
    if (K - 1 < LO) {
        KM = K;
        FAC = 1.0f;
    } else {
        KM = K - 1;
        FAC = 0.5f;
    }
}

/*
 * Reads single values off grids and finds where a line meets a polyline. BILIN forms four rows
 * through stencil_row and runs the same cubic over their results, while GR_INTP weighs the four
 * corners of one cell and marks a failed point with -9999 instead of GMISS. LNSGI1 has LNSGIN
 * collect crossings in polyline order, then picks the nearest one ahead. Nothing is kept between
 * calls, and the caller provides the output arrays.
 */
#include "core/grid/interp_point.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/grid/statuses.h"
#include "kit/trace.h"

namespace {

constexpr float kMiss = nimbo::GMISS;

// True when v is above the threshold or not a number.
inline bool above(float v, float limit) {
    return !(v <= limit);
}

// Twice the Catmull-Rom cubic through p0..p3 at the fraction t of p1..p2.
inline float cubic2(float p0, float p1, float p2, float p3, float t) {
    // At t = 0 this is 2 * p1 and at t = 1 it is 2 * p2, so the curve passes through the inner
    // points; the caller has to take the factor of 2 out again.
    return 2 * p1 + t * (p2 - p0) + t * t * (2 * p0 - 5 * p1 + 4 * p2 - p3) +
           t * t * t * (3 * p1 - p0 - 3 * p2 + p3);
}

// One stencil row of BILIN; kMiss when the row cannot be formed.
float stencil_row(const float* z, int32_t nx, int32_t ny, int32_t i, int32_t j, float x) {
    if (j < 1 || j > ny) return kMiss;
    std::array<float, 4> p;
    for (int k = 0; k < 4; ++k) {
        const int32_t ii = i - 1 + k;
        p[k] = ii >= 1 && ii <= nx ? z[static_cast<std::ptrdiff_t>(j - 1) * nx + (ii - 1)] : kMiss;
    }
    if (p[1] == kMiss) return kMiss;
    if (above(p[1], 1.0E29f) && above(p[2], 1.0E29f)) return kMiss;
    if (!(p[1] < 1.0E20f)) {
        if (above(p[2], 1.0E20f) || above(p[3], 1.0E20f)) return kMiss;
        p[1] = 2 * p[2] - p[3];
    }
    if (!(p[2] < 1.0E20f)) {
        if (above(p[1], 1.0E20f) || above(p[0], 1.0E20f)) return kMiss;
        p[2] = 2 * p[1] - p[0];
    }
    // The inner pair must be complete by now, because the outer points are extended from it: p[1]
    // = 3 and p[2] = 5 give p[0] = 1 and p[3] = 7.
    if (above(p[0], 1.0E20f)) p[0] = 2 * p[1] - p[2];
    if (above(p[3], 1.0E20f)) p[3] = 2 * p[2] - p[1];
    return cubic2(p[0], p[1], p[2], p[3], x);
}

// Fraction of a position, taken as (p + 1000) less its integer part.
float fraction(float p) {
    const double q = static_cast<double>(p) + 1000.0;
    return static_cast<float>(q - std::trunc(q));
}

inline float round_hundredth(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

} // namespace

void BILIN(const float* z, int32_t nx, int32_t ny, float xp, float yp, float& value) {
    value = kMiss;
    // Positions beyond any grid (or not numbers) never reach the integer
    // conversion.
    if (!(std::fabs(xp) < 1.0E9f) || !(std::fabs(yp) < 1.0E9f) || nx < 1 || ny < 1) return;
    // A position one rounding step short of 1 is lifted back to 1; otherwise it would truncate to
    // column 0, which does not exist.
    if (xp < 1) xp += 1.0E-7f;
    if (yp < 1) yp += 1.0E-7f;
    if (xp > static_cast<float>(nx)) xp -= 1.0E-7f;
    if (yp > static_cast<float>(ny)) yp -= 1.0E-7f;
    const auto I = static_cast<int32_t>(xp);
    const auto J = static_cast<int32_t>(yp);
    const float x = fraction(xp);
    const float y = fraction(yp);

    std::array<float, 4> r;
    for (int k = 0; k < 4; ++k)
        r[k] = stencil_row(z, nx, ny, I, J - 1 + k, x);

    // Inner rows are repaired before outer ones, as in stencil_row. On the last row r[2] lies off
    // the grid and is extended from r[1] and r[0].
    if (above(r[1], 1.0E20f)) {
        if (above(r[2], 1.0E20f) || above(r[3], nimbo::kOperatorMissing)) return;
        r[1] = 2 * r[2] - r[3];
    }
    if (above(r[2], 1.0E20f)) {
        if (above(r[0], 1.0E20f)) return;
        r[2] = 2 * r[1] - r[0];
    }
    if (above(r[0], 1.0E20f)) r[0] = 2 * r[1] - r[2];
    if (above(r[3], 1.0E20f)) r[3] = 2 * r[2] - r[1];
    // Both passes doubled their result, hence the quarter: on a grid point holding 7, r[1] is 14,
    // the second pass gives 28 and the value is 7.
    value = 0.25f * cubic2(r[0], r[1], r[2], r[3], y);
}

void GR_INTP(int32_t, const float* xs, const float* ys, int32_t count, int32_t nx, int32_t ny,
             const float* z, float* values, nimbo::GridValueStatus& status) {
    status = nimbo::kNoFailure;
    const auto at = [&](int32_t i, int32_t j) {
        return z[static_cast<std::ptrdiff_t>(j - 1) * nx + (i - 1)];
    };
    const auto near_flag = [](float v) { return std::fabs(v - nimbo::kNoPointValue) < 0.1f; };
    for (int32_t k = 0; k < count; ++k) {
        const float x = xs[k], y = ys[k];
        values[k] = nimbo::kNoPointValue;
        // Off the grid, or a grid without a whole cell: nothing to read.
        if (!(x >= 1.0f && x <= static_cast<float>(nx)) ||
            !(y >= 1.0f && y <= static_cast<float>(ny)) || nx < 2 || ny < 2)
            continue;
        // The last column borrows the cell to its left, so that i + 1 stays inside the row: for nx
        // = 10, x = 10 gives i = 9 and xf = 1.
        const int32_t i = x == static_cast<float>(nx) ? nx - 1 : static_cast<int32_t>(x);
        const int32_t j = y == static_cast<float>(ny) ? ny - 1 : static_cast<int32_t>(y);
        const float xf = x - static_cast<float>(i), yf = y - static_cast<float>(j);
        const float a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
        if (near_flag(a) || near_flag(b) || near_flag(c) || near_flag(d)) continue;
        values[k] = (b * xf + a * (1 - xf)) * (1 - yf) + (d * xf + c * (1 - xf)) * yf;
    }
}

float LINTERP(float x1, float y1, float x2, float y2, float x) {
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

void VINTRP(const float* a, const float* b, const float* c, const float* d, const float* e,
            float* out, int32_t n) {
    nimbo::trace("vintrp start");
    // OUT is input too: an entry already filled survives a further call. E = C yields A and E = D
    // yields B; C = 850, D = 700, E = 775 yields their mean.
    for (int32_t k = 0; k < n; ++k)
        if (c[k] > 0 && std::fabs(out[k]) <= 1.0E-20f)
            out[k] = a[k] + (c[k] - e[k]) / (c[k] - d[k]) * (b[k] - a[k]);
    nimbo::trace("vintrp end");
}

void LNSGIN(const float* sx, const float* sy, const float* lx, const float* ly, int32_t nl,
            int32_t limit, int32_t& found, float* fx, float* fy,
            nimbo::IntersectionStatus& status) {
    found = 0;
    status = nimbo::kNoFailure;
    // Appends one point; false once the limit is reached.
    const auto add = [&](float x, float y) {
        if (found >= limit) {
            status = nimbo::kIntersectionLimit;
            return false;
        }
        fx[found] = x;
        fy[found] = y;
        ++found;
        // Filling the last place already ends the search, so exactly LIMIT crossings also report
        // kIntersectionLimit.
        if (found >= limit) {
            status = nimbo::kIntersectionLimit;
            return false;
        }
        return true;
    };

    if (sx[0] == sx[1]) {
        const float x = sx[0];
        const float xr = round_hundredth(x);
        for (int32_t k = 0; k + 1 < nl; ++k) {
            const float x1 = lx[k], x2 = lx[k + 1], y1 = ly[k], y2 = ly[k + 1];
            if (x1 == x && x2 == x) {
                if (!add(x, 0.5f * (y1 + y2))) return;
            } else if ((x1 <= x && x <= x2) || (x2 <= x && x <= x1)) {
                // x1 and x2 differ here, since equal ones were caught above. Both ends of a piece
                // count, so an inner vertex on the line can be added twice.
                if (!add(xr, round_hundredth(y1 + (xr - x1) * (y2 - y1) / (x2 - x1)))) return;
            }
        }
    } else {
        const float m = (sy[1] - sy[0]) / (sx[1] - sx[0]);
        const float c = sy[0] - sx[0] * m;
        for (int32_t k = 0; k + 1 < nl; ++k) {
            const float x1 = lx[k], x2 = lx[k + 1], y1 = ly[k], y2 = ly[k + 1];
            // These are the intercepts of lines of slope m through the piece's ends; the piece
            // meets the line when c lies between them. For y = x and the piece (0, 2) to (2, 0)
            // they are 2 and -2, and the crossing is (1, 1).
            const float h1 = y1 - m * x1, h2 = y2 - m * x2;
            if (h1 == c && h2 == c) {
                if (!add(0.5f * (x1 + x2), 0.5f * (y1 + y2))) return;
            } else if ((h1 <= c && c <= h2) || (h2 <= c && c <= h1)) {
                float x;
                if (x1 == x2) {
                    x = x1;
                } else {
                    const float M = (y2 - y1) / (x2 - x1);
                    x = (y1 - c - x1 * M) / (m - M);
                }
                if (!add(x, c + m * x)) return;
            }
        }
    }
    if (found == 0) status = nimbo::kNoIntersection;
}

void LNSGI1(float x1, float y1, float x2, float y2, int32_t nl, const float* lx, const float* ly,
            float& xo, float& yo, nimbo::IntersectionStatus& status) {
    xo = kMiss;
    yo = kMiss;
    const float sx[2] = {x1, x2}, sy[2] = {y1, y2};
    float fx[2], fy[2];
    int32_t found = 0;
    nimbo::IntersectionStatus st;
    LNSGIN(sx, sy, lx, ly, nl, 2, found, fx, fy, st);
    // None found leaves FOUND at 0, and the limit of two only keeps later
    // crossings out of the search: the points found are all it needs.
    nimbo::ignore_status(st);

    // The search runs along x, or along y for a vertical motion; coincident
    // points have no direction.
    status = nimbo::kNoIntersectionAhead;
    const bool along_x = x2 != x1;
    if (!along_x && y2 == y1) return;
    const bool ahead = along_x ? x2 > x1 : y2 > y1;
    const float from = along_x ? x1 : y1;
    const float* c = along_x ? fx : fy;
    const float* o = along_x ? fy : fx;
    float& best = along_x ? xo : yo;
    float& other = along_x ? yo : xo;
    best = ahead ? 1000.0f : 0.0f; // the search bound
    for (int32_t k = 0; k < found; ++k) {
        // Strict comparisons leave out a crossing at the start itself. Moving up from 5 with
        // crossings at 12 and 8, best goes from 1000 to 12 to 8.
        if (ahead ? (c[k] > from && c[k] < best) : (c[k] < from && c[k] > best)) {
            best = c[k];
            other = o[k];
            status = nimbo::kNoFailure;
        }
    }
}

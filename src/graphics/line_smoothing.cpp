/*
 * Turns a line's points into a denser run of points on a smooth curve through them, in two ways.
 * CV_PRMT shapes each segment from four neighbouring points alone, while DSPLIN solves for the
 * slopes at all points together. DSPLIN passes one SplineSystem through three steps that must keep
 * their order: DMATRX fills it, DGAUSS solves it in place, DESPLN evaluates the cubics. Both ways
 * drop repeated points first, and a curve of too many points comes back as the input with a
 * failure status.
 */
#include "graphics/line_smoothing.h"

#include <algorithm>
#include <cmath>

#include "graphics/records.h"
#include "graphics/statuses.h"

namespace {

constexpr int32_t kSplineLimit = 10000;

struct Pt {
    double x, y;
};

// The points with exact repeats of the previous one dropped; `map` gives
// the kept position (1-based) of each input point.
std::vector<Pt> kept_points(std::span<const float> x, std::span<const float> y,
                            std::vector<int32_t>* map = nullptr) {
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<Pt> p;
    p.reserve(n);
    if (map) map->assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // The comparison is exact, so points that merely lie close stay. A, A, B gives the points
        // A, B and the map 1, 1, 2.
        if (p.empty() || x[i] != p.back().x || y[i] != p.back().y) p.push_back({x[i], y[i]});
        if (map) (*map)[i] = static_cast<int32_t>(p.size());
    }
    return p;
}

// x and y must not view xo or yo: assign may not read from the vector it fills.
void unchanged(std::span<const float> x, std::span<const float> y, std::vector<float>& xo,
               std::vector<float>& yo) {
    const std::size_t n = std::min(x.size(), y.size());
    xo.assign(x.begin(), x.begin() + n);
    yo.assign(y.begin(), y.begin() + n);
}

// Points per segment, chord / spacing, or -1 when that passes the limit
// (or cannot be formed).
double per_segment(double chord, double spacing, double limit) {
    const double q = chord / spacing;
    // NaN fails this test too, so points that are not finite end as -1 and never reach an integer
    // cast.
    return q >= 0 && q < limit ? std::trunc(q) : -1;
}

} // namespace

// The slope at a point is half the step between its two neighbours. first and last count input
// points from 1; out of range they mean the line's ends, and a pair not in rising order means the
// whole line.
void CV_PRMT(std::span<const float> x, std::span<const float> y, float density, int32_t limit,
             float step, int32_t first, int32_t last, std::vector<float>& xo,
             std::vector<float>& yo, nimbo::CurveStatus& status) {
    status = nimbo::kNoFailure;
    const int32_t n = static_cast<int32_t>(std::min(x.size(), y.size()));
    if (first <= 0 || first > n) first = 1;
    if (last <= 0 || last > n) last = n;
    if (first >= last) {
        first = 1;
        last = n;
    }
    std::vector<int32_t> map;
    std::vector<Pt> kept = kept_points(x, y, &map);
    const int32_t k = static_cast<int32_t>(kept.size());
    if (k <= 2) {
        unchanged(x, y, xo, yo);
        return;
    }
    // From input numbers to kept ones: in A, A, B, C, first 2 becomes 1 and last 4 becomes 3. This
    // must follow the return above, as map is empty for empty input.
    first = map[first - 1];
    last = map[last - 1];

    // P(0) .. P(k+1): the kept points with one construction point each side.
    std::vector<Pt> p(k + 2);
    std::copy(kept.begin(), kept.end(), p.begin() + 1);
    const double spacing = double(step) / density;
    std::vector<int32_t> count(k, 0); // count[i]: segment from P(i) to P(i+1)
    double total = k;
    for (int32_t i = 1; i < k; ++i) {
        const double c =
            per_segment(std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y), spacing, limit);
        total += c + 1;
        if (c < 0 || total > limit) {
            status = nimbo::kCurveTooLong;
            unchanged(x, y, xo, yo);
            return;
        }
        // One piece more than the whole spacings that fit: a chord of 10 at spacing 2 gives 5 + 1
        // = 6 pieces.
        count[i] = static_cast<int32_t>(c) + 1;
    }
    // A closed line takes its outer points from across the seam, so both sides of the shared point
    // get the same slope.
    if (p[1].x == p[k].x && p[1].y == p[k].y) {
        p[0] = p[k - 1];
        p[k + 1] = p[2];
    } else {
        // Extrapolated from the three nearest points, hence the return for k <= 2. Even spacing
        // carries on: 0, 1, 2 give (0 - 4 + 2) / 2 = -1.
        p[0] = {(5 * p[1].x - 4 * p[2].x + p[3].x) / 2, (5 * p[1].y - 4 * p[2].y + p[3].y) / 2};
        p[k + 1] = {(5 * p[k].x - 4 * p[k - 1].x + p[k - 2].x) / 2,
                    (5 * p[k].y - 4 * p[k - 1].y + p[k - 2].y) / 2};
    }

    xo.assign(1, static_cast<float>(p[first].x));
    yo.assign(1, static_cast<float>(p[first].y));
    const auto curve = [](double a, double b, double c, double d, double t) {
        return b + 0.5 * t *
                       ((c - a) + t * ((2 * a - 5 * b + 4 * c - d) + t * (3 * b - a - 3 * c + d)));
    };
    for (int32_t i = first; i < last; ++i) {
        const Pt &a = p[i - 1], &b = p[i], &c = p[i + 1], &d = p[i + 2];
        for (int32_t j = 1; j < count[i]; ++j) {
            const double t = double(j) / count[i];
            xo.push_back(static_cast<float>(curve(a.x, b.x, c.x, d.x, t)));
            yo.push_back(static_cast<float>(curve(a.y, b.y, c.y, d.y, t)));
        }
        // Copied, not computed, so that the curve hits the given point exactly.
        xo.push_back(static_cast<float>(c.x));
        yo.push_back(static_cast<float>(c.y));
    }
}

// Repeats must go before DMATRX, which divides by each chord.
void DSPLIN(int32_t, std::span<const float> x, std::span<const float> y, float density,
            std::vector<float>& xo, std::vector<float>& yo, nimbo::CurveStatus& status) {
    status = nimbo::kNoFailure;
    const std::vector<Pt> kept = kept_points(x, y);
    if (kept.size() < 2) {
        unchanged(x, y, xo, yo);
        return;
    }
    std::vector<float> kx(kept.size()), ky(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kx[i] = static_cast<float>(kept[i].x);
        ky[i] = static_cast<float>(kept[i].y);
    }
    SplineSystem s;
    int32_t m = 0;
    DMATRX(1, kx, ky, density, s, m, status);
    // DGAUSS would reset the status, and a failed system is only partly filled.
    if (status != nimbo::kNoFailure) {
        unchanged(x, y, xo, yo);
        return;
    }
    std::vector<double> dx, dy;
    DGAUSS(s, dx, dy, status);
    DESPLN(kx, ky, s, dx, dy, xo, yo, status);
}

// Sets up one equation a point for the slopes per unit of chord length; x and y share the matrix.
// m becomes the number of points DESPLN will write, or stays k on failure.
void DMATRX(int32_t end_kind, std::span<const float> x, std::span<const float> y, float density,
            SplineSystem& s, int32_t& m, nimbo::CurveStatus& status) {
    status = nimbo::kNoFailure;
    const std::size_t k = std::min(x.size(), y.size());
    m = static_cast<int32_t>(k);
    if (k < 2) return;
    const double spacing = double(nimbo::DRWBLK.SMOSTP) / density;
    s.chord.resize(k - 1);
    s.count.resize(k - 1);
    double total = static_cast<double>(k);
    for (std::size_t i = 0; i + 1 < k; ++i) {
        s.chord[i] = std::hypot(double(x[i + 1]) - x[i], double(y[i + 1]) - y[i]);
        const double c = per_segment(s.chord[i], spacing, kSplineLimit);
        total += c;
        if (c < 0 || total > kSplineLimit) {
            status = nimbo::kSplineTooLong;
            return;
        }
        s.count[i] = static_cast<int32_t>(c);
    }
    m = static_cast<int32_t>(total);

    s.lower.assign(k, 0);
    s.diag.assign(k, 0);
    s.upper.assign(k, 0);
    s.rx.assign(k, 0);
    s.ry.assign(k, 0);
    const auto& t = s.chord;
    // Natural end: the second derivative is zero at the first point. The last row says the same of
    // the last point.
    s.diag[0] = 1;
    s.upper[0] = 0.5;
    s.rx[0] = 1.5 * (double(x[1]) - x[0]) / t[0];
    s.ry[0] = 1.5 * (double(y[1]) - y[0]) / t[0];
    for (std::size_t i = 1; i + 1 < k; ++i) {
        // Inner rows make the second derivative agree on both sides of point i. The diagonal is
        // twice the sum of the other two entries, so DGAUSS needs no row exchanges.
        s.lower[i] = t[i];
        s.diag[i] = 2 * (t[i - 1] + t[i]);
        s.upper[i] = t[i - 1];
        const double q = t[i - 1] * t[i];
        s.rx[i] = 3 *
                  ((double(x[i]) - x[i - 1]) * t[i] * t[i] +
                   (double(x[i + 1]) - x[i]) * t[i - 1] * t[i - 1]) /
                  q;
        s.ry[i] = 3 *
                  ((double(y[i]) - y[i - 1]) * t[i] * t[i] +
                   (double(y[i + 1]) - y[i]) * t[i - 1] * t[i - 1]) /
                  q;
    }
    s.lower[k - 1] = 2;
    s.diag[k - 1] = 4;
    s.rx[k - 1] = 6 * (double(x[k - 1]) - x[k - 2]) / t[k - 2];
    s.ry[k - 1] = 6 * (double(y[k - 1]) - y[k - 2]) / t[k - 2];
    // Two points keep natural ends, a straight line: parabolic ends would give two equal rows and
    // a zero diagonal in DGAUSS.
    if (end_kind != 2 || k < 3) return;
    // Parabolic ends: the first and last segments are quadratics, the
    // slopes at their two ends averaging the chord's direction.
    s.upper[0] = 1;
    s.rx[0] = 2 * (double(x[1]) - x[0]) / t[0];
    s.ry[0] = 2 * (double(y[1]) - y[0]) / t[0];
    s.lower[k - 1] = 1;
    s.diag[k - 1] = 1;
    s.rx[k - 1] = 2 * (double(x[k - 1]) - x[k - 2]) / t[k - 2];
    s.ry[k - 1] = 2 * (double(y[k - 1]) - y[k - 2]) / t[k - 2];
}

// Eliminates downwards, then substitutes upwards, leaving chord and count for DESPLN. For x of 0
// and 1 at chord 1, the last row becomes 4 - 2 * 0.5 = 3 and 6 - 2 * 1.5 = 3, so both slopes are
// 1.
void DGAUSS(SplineSystem& s, std::vector<double>& dx, std::vector<double>& dy,
            nimbo::CurveStatus& status) {
    status = nimbo::kNoFailure;
    const std::size_t k = s.diag.size();
    for (std::size_t i = 1; i < k; ++i) {
        if (s.lower[i] == 0) continue;
        const double f = s.lower[i] / s.diag[i - 1];
        s.diag[i] -= f * s.upper[i - 1];
        s.rx[i] -= f * s.rx[i - 1];
        s.ry[i] -= f * s.ry[i - 1];
        s.lower[i] = 0;
    }
    dx.assign(k, 0);
    dy.assign(k, 0);
    for (std::size_t j = k; j-- > 0;) {
        const double nx = j + 1 < k ? dx[j + 1] : 0, ny = j + 1 < k ? dy[j + 1] : 0;
        dx[j] = (s.rx[j] - s.upper[j] * nx) / s.diag[j];
        dy[j] = (s.ry[j] - s.upper[j] * ny) / s.diag[j];
    }
}

// Needs the slopes DGAUSS gave for these same points. The outputs are cleared before the input is
// read, so x and y must not view them.
void DESPLN(std::span<const float> x, std::span<const float> y, const SplineSystem& s,
            const std::vector<double>& dx, const std::vector<double>& dy, std::vector<float>& xo,
            std::vector<float>& yo, nimbo::CurveStatus& status) {
    status = nimbo::kNoFailure;
    const std::size_t k = std::min(x.size(), y.size());
    xo.clear();
    yo.clear();
    if (k == 0) return;
    const auto cubic = [](double p0, double p1, double d0, double d1, double t, double u) {
        const double slope = (p1 - p0) / t;
        // Chosen so that the cubic reaches p1 with slope d1 at u = t.
        const double c2 = (3 * slope - d1 - 2 * d0) / t;
        const double c3 = (d1 + d0 - 2 * slope) / (t * t);
        return p0 + u * (d0 + u * (c2 + u * c3));
    };
    for (std::size_t i = 0; i + 1 < k; ++i) {
        xo.push_back(x[i]);
        yo.push_back(y[i]);
        const double t = s.chord[i];
        const int32_t n = s.count[i];
        for (int32_t j = 1; j <= n; ++j) {
            // n points make n + 1 equal steps: t = 10 and n = 4 give 2, 4, 6, 8. The segment's end
            // comes from the next round or from the lines after the loop.
            const double u = j * t / (n + 1);
            xo.push_back(static_cast<float>(cubic(x[i], x[i + 1], dx[i], dx[i + 1], t, u)));
            yo.push_back(static_cast<float>(cubic(y[i], y[i + 1], dy[i], dy[i + 1], t, u)));
        }
    }
    xo.push_back(x[k - 1]);
    yo.push_back(y[k - 1]);
}

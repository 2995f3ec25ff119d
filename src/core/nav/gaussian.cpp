/*
 * Computes the sines and quadrature weights of a set of latitudes, Gaussian or equally spaced. The
 * Gaussian branch refines guessed Legendre roots by Newton steps, while the equally spaced one
 * sets up a small linear system for its weights and solves it through MINV. MINV factors a copy
 * with LUDCMP and calls LUBKSB for each column, so the pivot record must pass between those two
 * unchanged. Both branches work on one hemisphere and mirror the weights to the other.
 */
#include "core/nav/gaussian.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kit/runlog.h"
#include "kit/trace.h"

namespace {

constexpr float kPi = 3.14159265f;

// The first fifty zeros of the Bessel function J0: first guesses for the
// Legendre roots.
constexpr std::array<float, 50> kBesselZeros = {
    2.4048256f, 5.5200781f, 8.6537279f, 11.791534f, 14.930918f, 18.071064f, 21.211637f, 24.352472f,
    27.493479f, 30.634606f, 33.775820f, 36.917098f, 40.058426f, 43.199792f, 46.341188f, 49.482610f,
    52.624052f, 55.765511f, 58.906984f, 62.048469f, 65.189965f, 68.331469f, 71.472982f, 74.614501f,
    77.756026f, 80.897556f, 84.039091f, 87.180630f, 90.322173f, 93.463719f, 96.605268f, 99.746820f,
    102.88837f, 106.02993f, 109.17149f, 112.31305f, 115.45461f, 118.59618f, 121.73774f, 124.87931f,
    128.02088f, 131.16245f, 134.30402f, 137.44559f, 140.58716f, 143.72873f, 146.87031f, 150.01188f,
    153.15346f, 156.29503f};

// k counts from 1. Past the table the zeros are carried on at a spacing of pi, which their gaps
// approach.
float bessel_zero(int32_t k) {
    return k <= 50 ? kBesselZeros[k - 1] : 156.29503f + kPi * static_cast<float>(k - 50);
}

// P(n) and P(n-1) at x by the three-term recurrence.
void legendre(int32_t n, float x, float& pn, float& pn1) {
    float p0 = 1, p1 = x;
    if (n == 0) {
        pn = 1;
        pn1 = 0;
        return;
    }
    // Each pass moves the pair up one degree, so after the loop p1 holds degree n and p0 degree n
    // - 1; n = 1 skips it.
    for (int32_t m = 1; m < n; ++m) {
        const float p2 = ((2 * m + 1) * x * p1 - m * p0) / static_cast<float>(m + 1);
        p0 = p1;
        p1 = p2;
    }
    pn = p1;
    pn1 = p0;
}

void gaussian(int32_t n, std::span<float> slat, std::span<float> wlat) {
    if (n <= 0) return;
    const int32_t nh = n / 2;
    const float fn = static_cast<float>(n);
    const float c = 1 / std::sqrt((fn + 0.5f) * (fn + 0.5f) + 0.14867882f);
    std::vector<float> x(nh), pn1(nh);
    for (int32_t k = 0; k < nh; ++k)
        x[k] = std::cos(bessel_zero(k + 1) * c);
    float spmax;
    do {
        spmax = 0;
        for (int32_t k = 0; k < nh; ++k) {
            float pn = 0;
            legendre(n, x[k], pn, pn1[k]);
            // The Newton step is P(n) over its derivative, which is built from both values as n
            // (P(n-1) - x P(n)) / (1 - x^2).
            const float d = (1 - x[k] * x[k]) * pn / (fn * (pn1[k] - x[k] * pn));
            x[k] -= d;
            spmax = std::max(spmax, std::fabs(d));
        }
    } while (spmax > 1.0e-6f);
    for (int32_t k = 0; k < nh; ++k) {
        float pn = 0, p = 0;
        // P(n-1) is evaluated again because the last step moved x after pn1 was filled. For n = 2,
        // x is 0.57735 and the weight comes to 1.
        legendre(n, x[k], pn, p);
        const float w = 2 * (1 - x[k] * x[k]) / ((fn * p) * (fn * p));
        slat[k] = x[k];
        wlat[k] = w;
        slat[n - 1 - k] = -x[k];
        wlat[n - 1 - k] = w;
    }
    if (n % 2 == 1) {
        // An odd count has a row on the equator, which the mirrored pairs leave out. Its weight is
        // a running product: n = 3 gives 2/9 * 4/1 = 8/9.
        float w = 2 / (fn * fn);
        for (int32_t k = 2; k <= n; k += 2) {
            const float fk = static_cast<float>(k);
            w = w * fk * fk / ((fk - 1) * (fk - 1));
        }
        slat[nh] = 0;
        wlat[nh] = w;
    }
}

// Equally spaced latitudes; the weights integrate cos(2 m theta) exactly for
// the first half of the wave numbers.
void equally_spaced(bool poles, int32_t n, std::span<float> slat, std::span<float> wlat) {
    if (n <= 0) return;
    // A single row at the pole would divide by n - 1 = 0 below, so it takes the whole weight of 2.
    if (poles && n == 1) {
        slat[0] = 1;
        wlat[0] = 2;
        return;
    }
    const int32_t nh = (n + 1) / 2;
    std::vector<float> theta(n);
    for (int32_t j = 0; j < n; ++j) {
        theta[j] =
            poles ? j * kPi / static_cast<float>(n - 1) : (j + 0.5f) * kPi / static_cast<float>(n);
        slat[j] = std::cos(theta[j]);
    }
    std::vector<float> a(static_cast<std::size_t>(nh) * nh);
    for (int32_t m = 0; m < nh; ++m)
        for (int32_t j = 0; j < nh; ++j) {
            // With an odd n the middle row is its own mirror image and counts once; the other rows
            // stand for a pair.
            const float twice = (n % 2 == 1 && j == nh - 1) ? 1.0f : 2.0f;
            a[m + static_cast<std::size_t>(j) * nh] = twice * std::cos(2 * m * theta[j]);
        }
    std::vector<int32_t> indx(nh);
    float d = 0;
    MINV(a, nh, nh, indx, d);
    for (int32_t j = 0; j < nh; ++j) {
        float w = 0;
        // Row j of the inverse times the integrals 2 / (1 - 4 m^2) gives the weight. For n = 3
        // with poles the weights are 1/3, 4/3, 1/3.
        for (int32_t m = 0; m < nh; ++m)
            w += a[j + static_cast<std::size_t>(m) * nh] * 2 / (1 - 4 * static_cast<float>(m * m));
        wlat[j] = w;
        wlat[n - 1 - j] = w;
    }
}

} // namespace

void SPLAT(int32_t kind, int32_t n, std::span<float> slat, std::span<float> wlat) {
    n = std::min<int32_t>(n, static_cast<int32_t>(std::min(slat.size(), wlat.size())));
    if (kind == 4)
        gaussian(n, slat, wlat);
    else if (kind == 0)
        equally_spaced(true, n, slat, wlat);
    else if (kind == 256)
        equally_spaced(false, n, slat, wlat);
}

void GAUSSLAT(int32_t n, std::span<float> slat, std::span<float> wlat) {
    nimbo::trace("GAUSSLAT START");
    n = std::min<int32_t>(n, static_cast<int32_t>(std::min(slat.size(), wlat.size())));
    gaussian(n, slat, wlat);
    nimbo::trace("GAUSSLAT END");
}

void LUDCMP(std::span<float> a, int32_t n, int32_t lda, std::span<int32_t> indx, float& d) {
    const auto at = [&](int32_t i, int32_t j) -> float& {
        return a[i + static_cast<std::size_t>(j) * lda];
    };
    std::vector<float> vv(n);
    d = 1;
    for (int32_t i = 0; i < n; ++i) {
        float big = 0;
        for (int32_t j = 0; j < n; ++j)
            big = std::max(big, std::fabs(at(i, j)));
        if (big == 0) {
            nimbo::runlog::line("Singular matrix.");
            big = 1;
        }
        vv[i] = 1 / big;
    }
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < j; ++i) {
            float sum = at(i, j);
            for (int32_t k = 0; k < i; ++k)
                sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
        }
        float big = 0;
        int32_t imax = j;
        for (int32_t i = j; i < n; ++i) {
            float sum = at(i, j);
            for (int32_t k = 0; k < j; ++k)
                sum -= at(i, k) * at(k, j);
            at(i, j) = sum;
            // Candidates are compared relative to their row's largest original element, so a row
            // of large numbers does not win by size alone.
            const float dum = vv[i] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            for (int32_t k = 0; k < n; ++k)
                std::swap(at(imax, k), at(j, k));
            d = -d;
            // Row j's scale moves with it; the new pivot row's own scale is not needed again.
            vv[imax] = vv[j];
        }
        indx[j] = imax + 1;
        // A zero pivot becomes a tiny number, so that neither the scaling below nor LUBKSB divides
        // by zero.
        if (at(j, j) == 0) at(j, j) = 1.0e-20f;
        if (j != n - 1) {
            const float dum = 1 / at(j, j);
            for (int32_t i = j + 1; i < n; ++i)
                at(i, j) *= dum;
        }
    }
}

void LUBKSB(std::span<const float> a, int32_t n, int32_t lda, std::span<const int32_t> indx,
            std::span<float> b) {
    const auto at = [&](int32_t i, int32_t j) { return a[i + static_cast<std::size_t>(j) * lda]; };
    // Marks the first non-zero element met, so the forward pass skips sums over leading zeros,
    // which saves work on MINV's unit columns.
    int32_t ii = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t ip = indx[i] - 1;
        // Repeats the row swaps of LUDCMP on b, in the same order, as the substitution goes.
        float sum = b[ip];
        b[ip] = b[i];
        if (ii >= 0)
            for (int32_t j = ii; j < i; ++j)
                sum -= at(i, j) * b[j];
        else if (sum != 0)
            ii = i;
        b[i] = sum;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        float sum = b[i];
        for (int32_t j = i + 1; j < n; ++j)
            sum -= at(i, j) * b[j];
        b[i] = sum / at(i, i);
    }
}

void MINV(std::span<float> a, int32_t n, int32_t lda, std::span<int32_t> indx, float& d) {
    // The factors need their own copy, because a is overwritten with the inverse column by column
    // while they are still in use.
    std::vector<float> lu(a.begin(), a.end());
    LUDCMP(lu, n, lda, indx, d);
    std::vector<float> col(n);
    for (int32_t j = 0; j < n; ++j) {
        std::fill(col.begin(), col.end(), 0.0f);
        col[j] = 1;
        LUBKSB(lu, n, lda, indx, col);
        for (int32_t i = 0; i < n; ++i)
            a[i + static_cast<std::size_t>(j) * lda] = col[i];
    }
}

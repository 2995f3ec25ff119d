/*
 * Summarises a grid's values, merges two grids into their point-by-point maximum or minimum, and
 * lists grid values in the run log. GDSTAT turns every value into either a nonzero present number
 * or 0 for missing, then builds the count, extremes and sums from those and derives the mean,
 * deviation and status at the end. MAXMIN works in place, so repeated calls with new second grids
 * accumulate an extreme in the first. The routines keep no data between calls.
 */
#include "core/grid/gridstats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/grid/statuses.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::fmt_i;

void GDSTAT(const float* a, int32_t nx, int32_t ny, float rmiss, int32_t& nmiss, float& amin,
            float& amax, float& amean, float& astd, nimbo::GridStatsStatus& iret) {
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("gdstat start ") << nx << ny).str());
    nmiss = 0;
    float lo = 1.0E30f, hi = -1.0E30f;
    double sum = 0.0, sumsq = 0.0;
    // The first point, then the others a block at a time: each value made
    // what it counts as and its presence found with selects in place of
    // branches (a pass the compiler widens), then summed in turn. A missing
    // value adds zero, which leaves the sums as they are, so they come out
    // as a sum of the present values in turn would.
    const auto present_value = [rmiss](float v) {
        // A true zero is shifted to 1.0E-30 so that 0 is free to mean missing.
        v = v == 0.0f ? 1.0E-30f : v;
        // RMISS must lie above the data, since anything not below it counts as missing; NaN fails
        // the comparison and is missing too.
        return v < rmiss ? v : 0.0f;
    };
    const auto sum_up = [&](float v) {
        const double d = v;
        sum += d;
        sumsq += d * d;
    };
    const std::ptrdiff_t n_all = nimbo::grid_points(nx, ny);
    if (n_all > 0) { // (1,1) never enters: constant grids stay flat
        const float v = present_value(nimbo::GMISS);
        if (v == 0.0f) ++nmiss;
        lo = v != 0.0f && v < lo ? v : lo;
        hi = v != 0.0f && hi < v ? v : hi;
        sum_up(v);
    }
    constexpr std::ptrdiff_t kBlock = 512;
    float present[kBlock];
    // Starts at offset 1 because the first point is already dealt with. For 1000 points the blocks
    // hold 512 and 487 values.
    for (std::ptrdiff_t from = 1; from < n_all; from += kBlock) {
        const std::ptrdiff_t m = std::min(kBlock, n_all - from);
        int32_t missing = 0;
        for (std::ptrdiff_t k = 0; k < m; ++k) {
            float v = a[from + k];
            v = v == nimbo::kGempakMissing ? rmiss : v;
            v = std::fabs(v) == rmiss ? rmiss : v;
            // Tests the magnitude, since a huge negative value such as -1E30 would otherwise pass
            // as being below RMISS.
            v = std::fabs(v) > 1.0E24f ? rmiss : v;
            // A present value is never 0 (that is 1.0E-30 from here on).
            const float p = present_value(v);
            missing += p == 0.0f ? 1 : 0;
            present[k] = p;
        }
        nmiss += missing;
        for (std::ptrdiff_t k = 0; k < m; ++k) {
            const float p = present[k];
            lo = p != 0.0f && p < lo ? p : lo;
            hi = p != 0.0f && hi < p ? p : hi;
            sum_up(p);
        }
    }
    amin = lo;
    amax = hi;
    const double n = static_cast<double>(nx) * ny - nmiss;
    // True for no or one present value. The extremes are already set by then; with no value
    // present they are left at 1.0E30 and -1.0E30.
    if (n < 1.01) {
        iret = nimbo::kTooFewValues;
        amean = 0.0f;
        astd = 0.0f;
    } else {
        const double mean = sum / n;
        amean = static_cast<float>(mean);
        float d = std::max(std::fabs(lo), std::fabs(hi));
        if (d < 1.0E-21f) d += 1.0E-21f;
        // The range is judged relative to the largest magnitude: 1000 to 1000.05 gives 0.00005 and
        // counts as constant, 1000 to 1000.5 gives 0.0005 and does not. The small addition above
        // keeps near-zero fields from a vanishing divisor.
        if (std::fabs((hi - lo) / d) < 0.0001f) {
            iret = nimbo::kConstantField;
            astd = 0.0f;
        } else {
            // Mean of squares minus squared mean: 1 and 3 give 5 - 4 = 1. Rounding can push a tiny
            // variance below zero, so the floor on the next line guards the root.
            const double var = sumsq / n - mean * mean;
            astd = var > 1.0E-30 ? static_cast<float>(std::sqrt(var)) : 1.0E-15f;
            iret = nimbo::kNoFailure;
        }
    }
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("gdstat end ") << rmiss).str());
}

void MAXMIN(float* a, const float* b, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1,
            int16_t j2, int16_t mode) {
    nimbo::trace("maxmin start");
    const auto keep = [&](auto pick) {
        nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
            const float x = a[k], y = b[k];
            a[k] = (x <= nimbo::kOperatorMissing && y <= nimbo::kOperatorMissing) ? pick(x, y) : x;
        });
    };
    if (mode >= 1)
        keep([](float x, float y) { return std::max(x, y); });
    else
        keep([](float x, float y) { return std::min(x, y); });
    nimbo::trace("maxmin end");
}

void PRTGRD(const float* a, int32_t nx, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
            std::string_view w1, std::string_view w2) {
    nimbo::trace("prtgrd start");
    nimbo::runlog::line("  PRTGRD >> " + nimbo::C4(w1).str() + " " + nimbo::C4(w2).str());
    // The highest row is printed first, so the listing has row numbers increasing upwards; an
    // empty column range prints only the heading.
    for (int32_t j = j2; j >= j1 && i1 <= i2; --j) {
        std::string text;
        for (int32_t i = i1; i <= i2; ++i) {
            text += ' ' + nimbo::fmt_f(a[nimbo::grid_at(nx, i, j)], 7, 2);
            // Breaks after nine values and at the row's end: columns 1 to 20 give lines of 9, 9
            // and 2.
            if ((i - i1) % 9 == 8 || i == i2) {
                nimbo::runlog::line(text);
                text.clear();
            }
        }
    }
    nimbo::trace("prtgrd end");
}

void PRTCHK(const float* values, int32_t n) {
    nimbo::trace("prtchk start");
    for (int32_t k = 0; k < n && std::fabs(values[k]) < 1.0E-20f; ++k) {
    }
    nimbo::trace("prtchk end");
}

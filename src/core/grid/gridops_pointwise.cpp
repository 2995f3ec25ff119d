// The point-wise operators of gridops.h: each output point depends only on
// the inputs at the same point, so aliasing of inputs and outputs is
// harmless.

#include <cmath>
#include <cstdlib>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "kit/trace.h"

namespace {

// Lies above both the 1E25 missing test and GMATH's 1E29 skip, so a point that one operator marks
// is passed over by the next.
constexpr float kMissingOut = nimbo::kOperatorMissing;
constexpr float kDegree = 57.295f; // degrees per radian as GMATH has always used it

// Applies f to every window point of `in`, writing `out`; a point whose
// input is above `skip` keeps its output value, and a result that is not a
// finite number becomes `bad`.
template <class F>
void map_window(const float* in, float* out, int32_t nx, int32_t i1, int32_t i2, int32_t j1,
                int32_t j2, float skip, float bad, F f) {
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        const float x = in[k];
        // F runs before the skip test, on skipped inputs as well, so it must accept huge values;
        // its result is then thrown away. Selecting afterwards keeps the loop body free of
        // branches.
        const float r = f(x);
        // A NaN input is not above `skip`, so it reaches the finite test and comes out as `bad`,
        // whereas an infinite positive input leaves the output as it was.
        out[k] = x > skip ? out[k] : (std::isfinite(r) ? r : bad);
    });
}

// Two-input form: missing when either input is above 1E25.
template <class F>
void map_pair(const float* a, const float* b, float* out, int32_t nx, int32_t i1, int32_t i2,
              int32_t j1, int32_t j2, F f) {
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        const float x = a[k], y = b[k];
        const float r = f(x, y);
        // The single | evaluates both tests without a branch. Unlike map_window, this form stores
        // R without a finite test, so a sum or product that overflows is written as infinity.
        out[k] = (nimbo::is_missing(x) | nimbo::is_missing(y)) ? kMissingOut : r;
    });
}

} // namespace

void GMULTC(const float* in, float* out, float k, int32_t nx, int32_t ny, int32_t i1, int32_t i2,
            int32_t j1, int32_t j2) {
    // The guard spares formatting the line when tracing is off.
    if (nimbo::TRCFLG)
        nimbo::trace((nimbo::ListLine("gmultc start ") << j1 << j2 << i1 << i2).str());
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t p) {
        // X is read before OUT is written, which is what lets IN and OUT be the same array. The
        // product is not range-checked: 2E24 times 10 gives 2E25, which later operators read as
        // missing.
        const float x = in[p], r = k * x;
        out[p] = nimbo::is_missing(x) ? nimbo::GMISS : r;
    });
    nimbo::trace("gmultc end");
}

void GADDC(const float* in, float* out, float k, int32_t nx, int32_t ny, int16_t i1, int16_t i2,
           int16_t j1, int16_t j2) {
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("gaddc start ") << k).str());
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t p) {
        const float x = in[p], r = k + x;
        out[p] = nimbo::is_missing(x) ? kMissingOut : r;
    });
    nimbo::trace("gaddc end");
}

void GSUMDF(const float* a, const float* b, float* out, int16_t iop, int32_t nx, int32_t ny,
            int16_t i1, int16_t i2, int16_t j1, int16_t j2) {
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("gsumdf start ") << iop).str());
    // Only the sign of IOP counts, and 0 means add. Choosing here, outside the loop, gives each
    // operation its own loop with no test per point.
    if (iop >= 0)
        map_pair(a, b, out, nx, i1, i2, j1, j2, [](float x, float y) { return x + y; });
    else
        map_pair(a, b, out, nx, i1, i2, j1, j2, [](float x, float y) { return x - y; });
    nimbo::trace("gsumdf end");
}

void GMLTDV(const float* a, const float* b, float* out, int16_t iop, int32_t nx, int32_t ny,
            int16_t i1, int16_t i2, int16_t j1, int16_t j2) {
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("gmltdv start ") << iop).str());
    if (iop >= 0) {
        map_pair(a, b, out, nx, i1, i2, j1, j2, [](float x, float y) { return x * y; });
    } else {
        map_pair(a, b, out, nx, i1, i2, j1, j2, [](float x, float y) {
            // A zero divisor becomes 1E-25, so 6 / 0 gives 6E25, which later operators read as
            // missing, while 0 / 0 gives a plain 0.
            const float d = std::fabs(y) > 1.0E-25f ? y : (y >= 0.0f ? 1.0E-25f : -1.0E-25f);
            return x / d;
        });
    }
    nimbo::trace("gmltdv end");
}

void GPOWER(const float* in, float* out, float p, int32_t nx, int32_t ny, int32_t i1, int32_t i2,
            int32_t j1, int32_t j2) {
    if (nimbo::TRCFLG)
        nimbo::trace((nimbo::ListLine("gpower start ") << j1 << j2 << i1 << i2).str());
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        const float x = in[k];
        const float r = std::pow(x, p);
        // With P = 0.5 a base of -4 is refused by the sign test. With P = 2.5 a base of -2 passes
        // that test, but pow returns NaN and the finite test catches it; 0 to the power -1 is
        // caught there too, as infinity. With P = 3 a base of -2 gives -8.
        out[k] = (nimbo::is_missing(x) || (x < 0.0f && p < 1.0f) || !std::isfinite(r)) ? nimbo::GMISS : r;
    });
    nimbo::trace("gpower end");
}

void GMGNTD(const float* u, const float* v, float* s, int32_t nx, int32_t ny, int16_t i1,
            int16_t i2, int16_t j1, int16_t j2) {
    nimbo::trace("gmgntd start");
    // The 1E-36 term keeps the speed of a calm point at 1E-18 instead of 0, so it can serve as a
    // divisor; for ordinary winds it vanishes in rounding, and 3 and 4 still give 5.
    map_pair(u, v, s, nx, i1, i2, j1, j2,
             [](float x, float y) { return std::sqrt(x * x + 1.0E-36f + y * y); });
    nimbo::trace("gmgntd end");
}

void GMATH(const float* in, float* out, std::string_view func, int32_t nx, int32_t ny, int16_t i1,
           int16_t i2, int16_t j1, int16_t j2) {
    nimbo::trace("gmath start ");
    // The word is compared on all eight characters.
    const std::string_view w = func.size() >= 8 ? func.substr(0, 8) : std::string_view();
    // Binds the window and the 1E29 skip, so each branch below supplies only its scalar function.
    // The word is compared once per call, not per point. A word shorter than eight characters was
    // made empty above and therefore ends in the last branch.
    const auto run = [&](auto f) {
        map_window(in, out, nx, i1, i2, j1, j2, 1.0E29f, kMissingOut, f);
    };
    if (w == "SINE    ") {
        run([](float x) { return std::sin(x / kDegree); });
    } else if (w == "COSN    ") {
        run([](float x) { return std::cos(x / kDegree); });
    } else if (w == "TNGT    ") {
        // 57.295 is slightly less than 180/pi, so 90 degrees falls just past the right angle and
        // gives a large negative, finite tangent.
        run([](float x) { return std::tan(x / kDegree); });
    } else if (w == "ATAN    ") {
        run([](float x) { return std::atan(x) * kDegree; });
    } else if (w == "ALOG    ") {
        // The comparison is false for zero, negative and NaN inputs, so they all give the marker
        // without a separate test.
        run([](float x) { return x > 1.0E-29f ? std::log(x) : kMissingOut; });
    } else if (w == "LG10    ") {
        run([](float x) { return x > 1.0E-29f ? std::log10(x) : kMissingOut; });
    } else if (w == "ABSV    ") {
        run([](float x) { return std::fabs(x); });
    } else if (w == "ASIN    ") {
        run([](float x) { return std::fabs(x) <= 1.0f ? std::asin(x) * kDegree : kMissingOut; });
    } else if (w == "ACOS    ") {
        run([](float x) { return std::fabs(x) <= 1.0f ? std::acos(x) * kDegree : kMissingOut; });
    } else if (w == "EXPP    ") {
        // The bound holds the result below 1E29, since exp(66) is about 4.6E28. It applies to both
        // signs, so -70 gives the marker and not a tiny number.
        run([](float x) { return std::fabs(x) < 66.0f ? std::exp(x) : kMissingOut; });
    } else if (w == "EX10    ") {
        run([](float x) { return std::fabs(x) < 29.0f ? std::pow(10.0f, x) : kMissingOut; });
    } else if (w == "INVS    ") {
        run([](float x) {
            if (nimbo::is_absent(x)) return kMissingOut;
            // Above this bound the reciprocal stays within about 1E25 in size; smaller inputs take
            // a fixed limit with the sign of X, both zeros counting as positive.
            if (std::fabs(x) > 1.0E-25f) return 1.0f / x;
            return x >= 0.0f ? nimbo::kMissingAbove : -nimbo::kMissingAbove;
        });
    } else if (w == "SQRT    ") {
        run([](float x) {
            // Written as a negated comparison so that NaN gives the marker along with zero and
            // near-zero values.
            if (!(std::fabs(x) > 1.0E-25f)) return kMissingOut;
            const float r = std::sqrt(std::fabs(x));
            // The root keeps the sign of its input: -9 gives -3.
            return x < 0.0f ? -r : r;
        });
    } else {
        run([](float) { return kMissingOut; });
    }
    nimbo::trace("gmath end");
}

void GRPLAC(float* a, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            float val, int16_t mode) {
    nimbo::trace("grplac start");
    // With VAL = 5, MODE 1 turns 7 into 5, while MODE -11 turns 3 into 1.0E30.
    const float r = std::abs(mode) < 10 ? val : kMissingOut;
    if (mode > 0) {
        nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
            const float x = a[k];
            // The missing test is needed here because a marker is also >= VAL and would otherwise
            // be replaced by an ordinary number.
            a[k] = (!nimbo::is_missing(x) & (x >= val)) ? r : x;
        });
    } else {
        nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
            const float x = a[k];
            a[k] = (!nimbo::is_missing(x) & (x < val)) ? r : x;
        });
    }
    nimbo::trace("grplac end");
}

void ZEROPM(float* a, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1, int16_t j2,
            int16_t mode) {
    nimbo::trace("zeropm start");
    // MODE goes on to GRPLAC and picks the side as well as the value. Of the pair 3 and -3, MODE 1
    // turns the 3 into 1E-25, MODE 0 turns the -3 into 1E-25, and MODE -1 turns the -3 into
    // -1E-25. A magnitude of 10 or more writes 1.0E30 instead.
    GRPLAC(a, nx, ny, i1, i2, j1, j2, mode >= 0 ? 1.0E-25f : -1.0E-25f, mode);
    nimbo::trace("zeropm end");
}

/*
 * Turns pressures and temperatures into pixel rows and columns of the diagram box, and chooses the
 * scale they use. The scale lives in the shared SKWBLK: the setter fills span, skew and reference,
 * the Stuve fit then adjusts them, and both conversions read them on every call. A scale changed
 * between two drawings would therefore put them out of step.
 */
#include "soundingviews/skewt_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "graphics/records.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Truncation toward zero of a finite value; NaN stays NaN.
float trunc_to_int(float v) {
    // Converting a float beyond the int32_t range is undefined, so the limit stays below
    // 2147483647; infinities and larger values become NaN.
    if (!std::isfinite(v) || std::fabs(v) > 2.0e9f) return kNaN;
    return static_cast<float>(static_cast<int32_t>(v));
}

} // namespace

namespace nimbo {

void set_skewt_scale() {
    SkwBlk& s = SKWBLK;
    const int32_t c = s.kind == 2 ? 40 : 60;
    s.skew = 80;
    if (s.right > 600) {
        s.span = 100;
        s.reference = c;
    } else if (s.right > 500) {
        s.span = 90;
        s.reference = s.left == 50 ? c + 10 : c;
    } else {
        s.span = 100;
        s.reference = c + 10;
    }
    if (s.kind == 2) fit_stuve_scale();
}

void fit_stuve_scale() {
    SkwBlk& s = SKWBLK;
    const float width = static_cast<float>(s.right - s.left);
    // The warm side keeps clear of the wind column as well: its width in
    // degrees of the span.
    const auto margin = [&](int32_t span) {
        return std::max(0.0f, s.wind_margin) * static_cast<float>(span) / width;
    };
    const float lo = s.coldest - 5;
    float hi = s.warmest + 5 + margin(s.span);
    // The negated comparisons are also true for NaN, so unset temperatures leave the scale alone.
    if (!(lo <= hi) || !(width > 0) || s.span <= 0) return;
    // Temperature of the right edge: the reference lies at column
    // YT + XL - k YT, each span degrees one box width to the left.
    const float reference_column =
        static_cast<float>(s.top + s.left) - kSkewK * static_cast<float>(s.top);
    const float behind = (reference_column - static_cast<float>(s.right)) / width;
    const float right_edge = static_cast<float>(s.reference) - static_cast<float>(s.span) * behind;
    if (right_edge >= hi && right_edge - static_cast<float>(s.span) <= lo) return;
    // Wide enough in tens of degrees, the right edge moved the least.
    int32_t span = std::max(s.span, 10 * static_cast<int32_t>(std::ceil((hi - lo) / 10)));
    // The margin in degrees grows with the span, so the width is tested again after each step.
    // With coldest -80, warmest 20, a 60 pixel margin and a 600 pixel box, span 120 needs 122
    // degrees; 130 needs 123 and fits.
    for (int k = 0; k < 20 && s.warmest + 5 + margin(span) - lo > static_cast<float>(span); ++k)
        span += 10;
    hi = s.warmest + 5 + margin(span);
    const float edge = std::clamp(right_edge, hi, lo + static_cast<float>(span));
    s.span = span;
    // Solves the right_edge formula for the reference; rounding up shifts the edge less than one
    // degree to the warm side.
    s.reference = static_cast<int32_t>(std::ceil(edge + static_cast<float>(span) * behind));
}

} // namespace nimbo

float PRES_TO_PIX(float P) {
    const nimbo::SkwBlk& s = nimbo::SKWBLK;
    if (!(P > 0) || !std::isfinite(P) || s.left == 0) return kNaN;
    const float XL = static_cast<float>(s.left);
    const float YB = static_cast<float>(s.bottom);
    const float YT = static_cast<float>(s.top);
    const float S = 20.0f * YB / XL;
    const float f = (nimbo::kLn1050 - std::log(P)) / nimbo::kLn10_5;
    // At 1050 hPa f is 0 and the row is YB + S; at 100 hPa f is 1 and the row is YT - kSkewK * YT.
    return trunc_to_int((YB + S) - (YB - YT + S + nimbo::kSkewK * YT) * f);
}

float TEMP_TO_PIX(float T, float P) {
    const nimbo::SkwBlk& s = nimbo::SKWBLK;
    const float XL = static_cast<float>(s.left);
    const float YB = static_cast<float>(s.bottom);
    const float YT = static_cast<float>(s.top);
    const float XR = static_cast<float>(s.right);
    const float D = static_cast<float>(s.span);
    const float K = static_cast<float>(s.skew);
    const float R = static_cast<float>(s.reference);
    if (D == 0 || !std::isfinite(T)) return kNaN;
    float tref = R;
    if (s.kind == 1) {
        const float y = trunc_to_int(PRES_TO_PIX(P));
        const float denominator = 1.3f * YB - YT + nimbo::kSkewK * YT;
        if (std::isnan(y) || denominator == 0) return kNaN;
        // The reference falls by the full skew K at the 100 hPa row, where the fraction is 1, so
        // the same temperature lies further right with height.
        tref = R - K * (1.3f * YB - y) / denominator;
    } else if (!(P > 0) || !std::isfinite(P)) {
        return kNaN;
    }
    return trunc_to_int((YT + XL - nimbo::kSkewK * YT) - ((tref - T) / D) * trunc_to_int(XR - XL));
}

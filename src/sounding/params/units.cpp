/*
 * Converts units and formats numbers, letting a missing input come out as -9999, or as "M" in
 * text, rather than as a converted number.
 */
#include "sounding/params/units.h"

#include <cmath>

#include "core/format/fortran_format.h"
#include "sounding/library/misc.h"
#include "sounding/library/units.h"
#include "sounding/params/validity.h"

using nimbo::kSndMissing;

float KT_TO_MPS(float speed) {
    return QC(speed) ? speed * 0.51479f : kSndMissing;
}
float CTOF(float t) {
    return QC(t) ? TMCF(t) : kSndMissing;
}
float FTOC(float t) {
    return QC(t) ? TMFC(t) : kSndMissing;
}
float FTOM(float length) {
    return QC(length) ? length * 0.3048f : kSndMissing;
}
float MTOF(float length) {
    return QC(length) ? length / 0.3048f : kSndMissing;
}
float SPEED(float u, float v) {
    if (!QC(u) || !QC(v)) return kSndMissing;
    // Squared and summed in double, so large components do not overflow a float on the way.
    return static_cast<float>(std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v));
}
float POWR(float x, float y) {
    if (!QC(x) || !QC(y)) return kSndMissing;
    const float r = POW(x, y);
    // A power that overflows or is undefined becomes missing.
    return std::isfinite(r) ? r : kSndMissing;
}
std::string ITOA(int32_t value) {
    return std::to_string(value);
}
nimbo::FixedText<3> QC2(float value, int32_t decimals) {
    if (!QC(value)) return nimbo::FixedText<3>("M");
    // lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    if (decimals <= 0) return nimbo::FixedText<3>(nimbo::fmt_i(std::lround(value), 3));
    return nimbo::FixedText<3>(nimbo::fmt_f(value, 3, decimals));
}

#include "sounding/params/units.h"

#include <cmath>

#include "core/format/fortran_format.h"
#include "sounding/library/misc.h"
#include "sounding/library/units.h"
#include "sounding/params/validity.h"

using nimbo::snd::kMissing;

float KT_TO_MPS(float speed) {
    return QC(speed) ? speed * 0.51479f : kMissing;
}
float CTOF(float t) {
    return QC(t) ? TMCF(t) : kMissing;
}
float FTOC(float t) {
    return QC(t) ? TMFC(t) : kMissing;
}
float FTOM(float length) {
    return QC(length) ? length * 0.3048f : kMissing;
}
float MTOF(float length) {
    return QC(length) ? length / 0.3048f : kMissing;
}
float SPEED(float u, float v) {
    if (!QC(u) || !QC(v)) return kMissing;
    return static_cast<float>(std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v));
}
float POWR(float x, float y) {
    if (!QC(x) || !QC(y)) return kMissing;
    const float r = POW(x, y);
    return std::isfinite(r) ? r : kMissing;
}
std::string ITOA(int32_t value) {
    return std::to_string(value);
}
nimbo::FixedText<3> QC2(float value, int32_t decimals) {
    if (!QC(value)) return nimbo::FixedText<3>("M");
    if (decimals <= 0) return nimbo::FixedText<3>(nimbo::fmt_i(std::lround(value), 3));
    return nimbo::FixedText<3>(nimbo::fmt_f(value, 3, decimals));
}

/*
 * Turns integers and reals into right-justified text of a set width, giving asterisks when the
 * digits do not fit, and builds list-directed lines. The fixed-width functions keep no state, and
 * both exponent forms go through one routine that works out mantissa and exponent itself. ListLine
 * appends to its own string, so the order of calls is the order of the text.
 */
#include "core/fortran_format.h"

#include <cmath>
#include <cstdio>

namespace nimbo {

std::string fmt_i(long long value, int width, int min_digits) {
    char buf[64];
    // The precision is at least 1 because a precision of 0 would print the value 0 as no digits.
    // The sign is not counted: -7 with min_digits 2 gives "-07".
    std::snprintf(buf, sizeof buf, "%.*lld", min_digits > 0 ? min_digits : 1, value);
    std::string s = buf;
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string fmt_f(double value, int width, int decimals) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // "-0.000" keeps its sign only where a digit shows; a leading "0." may be
    // dropped to make the value fit, as the edit descriptor allows.
    if (static_cast<int>(s.size()) > width) {
        if (s.rfind("0.", 0) == 0) s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    }
    // Tested apart from the length, since "inf" or "nan" could fit the field.
    if (static_cast<int>(s.size()) > width || !std::isfinite(value))
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

static std::string e_form(double value, int width, int decimals, bool scaled) {
    if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width), '*');
    int exp10 = 0;
    double mant = 0.0;
    // Zero skips the logarithm and keeps mantissa and exponent 0.
    if (value != 0.0) {
        exp10 = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        mant = std::fabs(value) / std::pow(10.0, exp10);
        if (!scaled) {
            mant /= 10.0;
            ++exp10;
        }
        // Rounding can carry into a new digit.
        const double r = std::round(mant * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
        // 9.996 scaled with 2 decimals would print as "10.00E+00"; dividing once more gives 0.9996
        // and exponent 1, printed as "1.00E+01".
        if ((scaled && r >= 10.0) || (!scaled && r >= 1.0)) {
            mant /= 10.0;
            ++exp10;
        }
    }
    char buf[128];
    if (scaled)
        std::snprintf(buf, sizeof buf, "%s%.*fE%c%02d", value < 0 ? "-" : "", decimals, mant,
                      exp10 < 0 ? '-' : '+', std::abs(exp10));
    else
        std::snprintf(buf, sizeof buf, "%s%.*fE%c%02d", value < 0 ? "-" : "", decimals, mant,
                      exp10 < 0 ? '-' : '+', std::abs(exp10));
    std::string s = buf;
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string fmt_e(double value, int width, int decimals) {
    return e_form(value, width, decimals, false);
}
std::string fmt_1pe(double value, int width, int decimals) {
    return e_form(value, width, decimals, true);
}

ListLine& ListLine::operator<<(std::string_view text) {
    s_.append(text);
    return *this;
}

ListLine& ListLine::integer(long long v) {
    s_ += ' ';
    s_ += std::to_string(v);
    return *this;
}

ListLine& ListLine::real(double v) {
    char buf[64];
    const double a = std::fabs(v);
    if (v == 0.0 || (a >= 1e-3 && a < 1e8))
        std::snprintf(buf, sizeof buf, "%.7g", v);
    else
        std::snprintf(buf, sizeof buf, "%.7E", v);
    std::string t = buf;
    // Keeps a whole number recognisable as a real: 850 becomes "850.0", while "1e+07" stays as it
    // is.
    if (t.find_first_of(".eEn") == std::string::npos) t += ".0";
    s_ += ' ';
    s_ += t;
    return *this;
}

} // namespace nimbo

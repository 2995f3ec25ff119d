#include "core/format/fortran_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace nimbo {

namespace {

std::string fill(int width) {
    return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
}

std::string right(const std::string& s, int width) {
    if (static_cast<int>(s.size()) > width) return fill(width);
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// The n characters from s right-justified in width, or stars where they do
// not fit.
std::string justified(const char* s, std::size_t n, int width) {
    if (static_cast<long long>(n) > width) return fill(width);
    std::string out(static_cast<std::size_t>(width) - n, ' ');
    out.append(s, n);
    return out;
}

// Whether v may lie exactly halfway at the last digit kept: false when its
// shortest decimal form shows it cannot. A value halfway there is a decimal
// of a few digits ending in 5 one place beyond the digits kept; one of at
// most 15 digits is its own shortest form (no shorter decimal comes within
// half a unit of a double of it), so a shortest form of another length or
// last digit rules the halfway case out. Longer cases are left to the full
// expansion.
bool may_be_tie(double v, int digits, bool fixed) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
    const char* e = std::find(buf, end, 'e');
    int shown = 0; // significant digits of the shortest form
    for (const char* c = buf; c < e; ++c)
        shown += *c >= '0' && *c <= '9';
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    // Digits of a decimal that ends halfway beyond those kept.
    const int halfway = fixed ? exponent + digits + 2 : digits + 1;
    if (halfway > 15) return true;
    return shown == halfway && e[-1] == '5';
}

// printf rounds a tie to even; the edit descriptors round it away from
// zero (2.5 in F4.0 is "3."). A value exactly halfway at the last digit kept
// is moved one unit in the last place away from zero, which printf then
// rounds the same way. `fixed` says which of %f and %e keeps `digits`.
double away_from_ties(double v, int digits, bool fixed) {
    if (v == 0.0 || !may_be_tie(v, digits, fixed)) return v;
    const int more = digits + 40;
    const int n = std::snprintf(nullptr, 0, fixed ? "%.*f" : "%.*e", more, v);
    std::string t(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(t.data(), t.size(), fixed ? "%.*f" : "%.*e", more, v);
    t.resize(static_cast<std::size_t>(n));
    const std::size_t point = t.find('.');
    if (point == std::string::npos) return v;
    // Digits after the point: d kept digits, then the dropped ones.
    const std::size_t end = fixed ? t.size() : t.find('e');
    const std::size_t first_dropped =
        point + 1 + static_cast<std::size_t>(fixed ? digits : digits - 1);
    if (first_dropped >= end || t[first_dropped] != '5') return v;
    for (std::size_t i = first_dropped + 1; i < end; ++i)
        if (t[i] != '0') return v;
    return std::nextafter(v, v > 0 ? HUGE_VAL : -HUGE_VAL);
}

// Appends the exponent part: "E+03", or "+103" when it takes three digits.
char* put_exponent(char* at, int e) {
    const int a = std::abs(e);
    if (a <= 99) *at++ = 'E';
    *at++ = e < 0 ? '-' : '+';
    if (a > 99) *at++ = static_cast<char>('0' + a / 100);
    *at++ = static_cast<char>('0' + a / 10 % 10);
    *at++ = static_cast<char>('0' + a % 10);
    return at;
}

// Ew.d ("0.12345E+03", digits after the point) or 1PEw.d ("1.2345E+02"),
// appended to out.
void append_e_form(std::string& out, double value, int width, int decimals, bool scaled) {
    const auto wide = static_cast<std::size_t>(std::max(width, 0));
    if (!std::isfinite(value)) return void(out.append(wide, '*'));
    decimals = std::max(decimals, scaled ? 0 : 1);
    // printf rounds the significant digits correctly; only the placing of
    // the point differs between the two forms.
    const int significant = scaled ? decimals + 1 : decimals;
    char t[128];
    const char* end =
        std::to_chars(t, t + sizeof t, std::fabs(away_from_ties(value, significant, false)),
                      std::chars_format::scientific, significant - 1)
            .ptr;
    const char* epos = std::find(static_cast<const char*>(t), end, 'e');
    int e = 0;
    std::from_chars(epos + (epos + 1 < end && epos[1] == '+' ? 2 : 1), end, e);
    if (value == 0.0) e = scaled ? 0 : -1;
    const bool negative = std::signbit(value) && value != 0.0;
    char s[160];
    char* at = s;
    if (negative) *at++ = '-';
    const char* digit = t;
    if (scaled) {
        *at++ = *digit++;
        *at++ = '.';
    } else {
        *at++ = '0';
        *at++ = '.';
    }
    for (; digit < epos; ++digit)
        if (*digit != '.') *at++ = *digit;
    at = put_exponent(at, scaled ? e : e + 1);
    const char* from = s;
    auto n = static_cast<std::size_t>(at - s);
    // The optional zero before the point goes when the field is too narrow.
    if (!scaled && n > wide) {
        if (negative) s[1] = '-';
        ++from, --n;
    }
    if (n > wide) return void(out.append(wide, '*'));
    out.append(wide - n, ' ');
    out.append(from, n);
}

} // namespace

std::string fmt_i(long long value, int width, int min_digits) {
    const int digits = min_digits > 0 ? min_digits : 1;
    char buf[64];
    if (digits > 40) {
        std::snprintf(buf, sizeof buf, "%.*lld", digits, value);
        return right(buf, width);
    }
    // The digits, zero-filled to the least count after the sign.
    char raw[24];
    const char* end = std::to_chars(raw, raw + sizeof raw, value).ptr;
    const bool negative = value < 0;
    const char* first = raw + (negative ? 1 : 0);
    char* at = buf;
    if (negative) *at++ = '-';
    for (auto k = end - first; k < digits; ++k)
        *at++ = '0';
    at = std::copy(first, end, at);
    return justified(buf, static_cast<std::size_t>(at - buf), width);
}

std::string fmt_i_widened(long long value, int width) {
    const std::string whole = std::to_string(value);
    return static_cast<int>(whole.size()) >= width ? whole : fmt_i(value, width);
}

std::string fmt_f(double value, int width, int decimals) {
    if (!std::isfinite(value)) return fill(width);
    decimals = std::clamp(decimals, 0, 60);
    char buf[400];
    const double v = away_from_ties(value, decimals, true);
    // The digits as printf's "%#.*f" gives them: Fw.0 keeps its point
    // ("850.").
    const auto made =
        std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, decimals);
    std::size_t n = 0;
    if (made.ec == std::errc()) {
        char* end = made.ptr;
        if (decimals == 0) *end++ = '.';
        n = static_cast<std::size_t>(end - buf);
    } else {
        n = std::strlen(std::snprintf(buf, sizeof buf, "%#.*f", decimals, v) >= 0 ? buf : "");
    }
    // The optional zero before the point goes when the field is too narrow
    // (".50", "-.50").
    char* from = buf;
    if (static_cast<int>(n) > width) {
        const std::string_view s(buf, n);
        if (s.starts_with("0.")) {
            ++from, --n;
        } else if (s.starts_with("-0.")) {
            buf[1] = '-';
            ++from, --n;
        }
    }
    return justified(from, n, width);
}

std::string fmt_e(double value, int width, int decimals) {
    std::string out;
    append_e_form(out, value, width, decimals, false);
    return out;
}
void append_fmt_e(std::string& out, double value, int width, int decimals) {
    append_e_form(out, value, width, decimals, false);
}
std::string fmt_1pe(double value, int width, int decimals) {
    std::string out;
    append_e_form(out, value, width, decimals, true);
    return out;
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
    if (t.find_first_of(".eEn") == std::string::npos) t += ".0";
    s_ += ' ';
    s_ += t;
    return *this;
}

bool read_fixed(std::string_view field, int decimals, double& value) {
    value = 0;
    std::size_t b = 0, e = field.size();
    while (b < e && field[b] == ' ')
        ++b;
    while (e > b && field[e - 1] == ' ')
        --e;
    if (b == e) return true;
    const std::string text(field.substr(b, e - b));
    bool digit = false, point = false;
    for (const char ch : text) {
        if (ch >= '0' && ch <= '9') digit = true;
        if (ch == '.') point = true;
        if (ch == ' ' || ch == '*') return false;
    }
    if (!digit) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || text[0] == 'I' ||
        text[0] == 'N' || text.find_first_of("xXpP") != std::string::npos)
        return false;
    value = point || decimals <= 0 ? v : v / std::pow(10.0, decimals);
    return true;
}

} // namespace nimbo

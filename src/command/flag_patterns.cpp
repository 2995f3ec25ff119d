#include "command/flag_patterns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "core/text/strings.h"

namespace nimbo::flags {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}
int value(char c) {
    return c - '0';
}
float power10(int z) {
    return std::pow(10.0f, static_cast<float>(z));
}

// The two characters after "CI", "GT" or "LT": "+z", "-z", ".z", "yz" or
// "Nz".
std::optional<float> tail_value(char a, char b) {
    if (!digit(b)) return std::nullopt;
    const int z = value(b);
    switch (a) {
    case '+':
        return power10(z);
    case '-':
        return power10(-z);
    case '.':
        return static_cast<float>(z) / 10.0f;
    case 'N':
        return static_cast<float>(z);
    default:
        if (digit(a)) return static_cast<float>(10 * value(a) + z);
        return std::nullopt;
    }
}

// "X-" and a tail: the tail's value negated.
std::optional<float> negated(std::string_view four) {
    if (four[1] != '-') return std::nullopt;
    if (auto v = tail_value(four[2], four[3])) return -*v;
    return std::nullopt;
}

// The largest interval taken, and why a larger one is not.
constexpr double kLargestInterval = 1.0e10;
constexpr std::string_view kTooLargeInterval = "AN INTERVAL ABOVE 1E10 IS TOO LARGE TO PLOT";

std::string_view trimmed(const C10& w) {
    return w.view().substr(0, w.len_trim());
}

bool whole_number(std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// True when `t`, though it begins with a digit, is a word of its own: a
// height level ("2M", "10M", "12Z", "3U"), a pause, a value format or a
// shear layer ("5SEC", "2DGT", "06KM").
bool own_digit_word(std::string_view t) {
    const std::size_t digits = t.find_first_not_of("0123456789");
    if (digits != std::string_view::npos && digits + 1 == t.size() &&
        std::string_view("MZU").find(t.back()) != std::string_view::npos)
        return true;
    return t.size() == 4 && (pause_seconds(t) || value_format(t, 0) || shear_layer(t));
}

} // namespace

bool interval_number_word(std::span<const C10> words, int32_t k) {
    if (k < 2 || k > static_cast<int32_t>(words.size())) return false;
    const std::string_view t = trimmed(words[static_cast<std::size_t>(k - 1)]);
    if (t.empty() || t.find_first_of("0123456789") == std::string_view::npos) return false;
    if (!digit(t[0]) && t[0] != '.' && t[0] != '+' && t[0] != '-') return false;
    // A number written with other characters ("0X10", "1,5") is an interval
    // that does not read, where it is no word of its own that begins with a
    // digit (a height "10M", "5SEC", "2DGT", "06KM").
    if (t.find_first_not_of("0123456789.+-Ee") != std::string_view::npos)
        return !own_digit_word(t);
    if (t.size() > 4 || !whole_number(t)) return true;
    const auto before = words.first(static_cast<std::size_t>(k - 2));
    return std::any_of(before.begin(), before.end(),
                       [](const C10& w) { return whole_number(trimmed(w)); });
}

std::optional<float> interval_number(std::string_view text, std::string& why) {
    float read = 0;
    int32_t decimals = 0;
    nimbo::TextStatus st;
    ST_CRND(text, read, decimals, st);
    double v = read;
    // A power of ten beyond the number reader's is still judged as an
    // interval: too small or too large to contour at.
    if (st != nimbo::kNoFailure && text.size() <= 24) {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        const bool whole = end == text.data() + text.size();
        if (ec == std::errc() && whole && std::isfinite(v)) st = nimbo::kNoFailure;
        // Beyond a double either way (4.9E-324, 1E400): too small or too
        // large all the same.
        if (ec == std::errc::result_out_of_range && whole) {
            const bool tiny = text.find("E-") != std::string_view::npos ||
                              text.find("e-") != std::string_view::npos;
            v = tiny ? std::numeric_limits<double>::denorm_min()
                     : std::numeric_limits<double>::max();
            if (text[0] == '-') v = -v;
            st = nimbo::kNoFailure;
        }
    }
    if (st != nimbo::kNoFailure || ends_in_bare_exponent(text)) {
        why = unread_number_reason(text);
        return std::nullopt;
    }
    // The contouring's own bounds: it takes no interval below 1E-20 as one
    // asked for, and no field whose range needs one above 1E10. They are
    // judged on the number written: 1E-300 is no 0 (the automatic
    // interval) though it is in single precision.
    if (v < 0)
        why = "A CONTOUR INTERVAL IS ABOVE 0 (0 LETS THE FIELD CHOOSE ONE)";
    else if (v > 0 && v < 1.0e-20)
        why = "AN INTERVAL BELOW 1E-20 IS TOO SMALL TO STEP FROM ONE CONTOUR TO THE NEXT";
    else if (v > kLargestInterval)
        why = std::string(kTooLargeInterval);
    else
        return static_cast<float>(v);
    return std::nullopt;
}

bool four_letters(const C10& w) {
    return w.view().substr(4).find_first_not_of(' ') == std::string_view::npos;
}

std::optional<float> interval_value(std::string_view four) {
    if (four.size() < 4 || four[0] != 'C') return std::nullopt;
    if (digit(four[1])) {
        const int x = value(four[1]);
        if (!digit(four[3])) return std::nullopt;
        const int z = value(four[3]);
        if (digit(four[2])) return static_cast<float>(100 * x + 10 * value(four[2]) + z);
        if (four[2] == '+') return static_cast<float>(x) * power10(z);
        if (four[2] == '-') return static_cast<float>(x) * power10(-z);
        return std::nullopt;
    }
    if (four[1] == 'I') return tail_value(four[2], four[3]);
    return negated(four);
}

std::optional<float> limit_value(std::string_view four) {
    if (four.size() < 4 || (four[0] != 'G' && four[0] != 'L')) return std::nullopt;
    if (four[1] == 'T') return tail_value(four[2], four[3]);
    return negated(four);
}

std::optional<int16_t> pause_seconds(std::string_view four) {
    if (four.size() < 4) return std::nullopt;
    const char a = four[0], b = four[1];
    if (a >= '1' && a <= '9' && four.substr(1, 3) == "SEC") return static_cast<int16_t>(value(a));
    if (a >= '1' && a <= '9' && b >= '1' && b <= '9' && four[2] == 'S' &&
        (four[3] == 'C' || four[3] == 'E'))
        return static_cast<int16_t>(10 * value(a) + value(b));
    return std::nullopt;
}

std::optional<int32_t> value_format(std::string_view four, int32_t old) {
    if (four.size() < 4) return std::nullopt;
    if (digit(four[0]) && four.substr(1, 3) == "DGT") return old == 0 ? value(four[0]) : old;
    const std::string_view lead = four.substr(0, 2);
    if ((lead == "SC" || lead == "DM") &&
        std::string_view("L+-0").find(four[2]) != std::string_view::npos && digit(four[3])) {
        const int32_t base = std::abs(old) >= 1 && std::abs(old) <= 9 ? 0 : old;
        const int n = value(four[3]);
        const int32_t magnitude = (n == 0 ? 9900 : 100 * n) + std::abs(base) % 100;
        const bool negative = (lead == "SC") == (four[2] != '-');
        return negative ? -magnitude : magnitude;
    }
    if (four.substr(0, 3) == "MOD" && four[3] >= '1' && four[3] <= '9') {
        const int32_t magnitude = std::abs(old) / 100 * 100 + 10 * value(four[3]);
        return old < 0 ? -magnitude : magnitude;
    }
    return std::nullopt;
}

std::optional<int16_t> thinning(char c) {
    if (digit(c)) return static_cast<int16_t>(value(c));
    if (c >= 'A' && c <= 'K') return static_cast<int16_t>(1 << (c - 'A' + 4));
    return std::nullopt;
}

std::optional<int32_t> colour_number(char c) {
    if (c == '0') return 10;
    if (digit(c)) return value(c);
    if (c >= 'A' && c <= 'Z') return std::min(c - 'A' + 11, 35);
    return std::nullopt;
}

std::optional<int16_t> background_colour(char c) {
    if (c == '0') return -1;
    if (digit(c)) return static_cast<int16_t>(-value(c));
    if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(-std::min(c - 'A' + 11, 16));
    return std::nullopt;
}

std::optional<ShearLayerWord> shear_layer(std::string_view four) {
    if (four.size() < 4 || !digit(four[0]) || !digit(four[1]) || four.substr(2, 2) != "KM")
        return std::nullopt;
    const int b = value(four[1]);
    return ShearLayerWord{1000 * value(four[0]), b == 0 ? 500 : 1000 * b};
}

} // namespace nimbo::flags

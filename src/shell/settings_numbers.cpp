/*
 * Decides what counts as a number in the settings file. The two readers return an empty optional
 * for a word they refuse: the load turns that into 0, while number_line_fault turns it into a
 * message. Because both sides use the same readers, the check refuses the words the load would
 * replace, except for words of asterisks, which it lets pass.
 */
#include "shell/settings_numbers.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace nimbo {

namespace {

// The words are views into the caller's line, so they must not outlive it.
std::vector<std::string_view> words_of(std::string_view line) {
    const std::string_view text = line.substr(0, std::min(kNumberColumns, line.size()));
    std::vector<std::string_view> words;
    for (std::size_t at = 0;;) {
        const std::size_t b = text.find_first_not_of(' ', at);
        if (b == std::string_view::npos) break;
        std::size_t e = text.find(' ', b);
        if (e == std::string_view::npos) e = text.size();
        words.push_back(text.substr(b, e - b));
        at = e;
    }
    return words;
}

// Fortran output fills a field with asterisks when a number does not fit. number_line_fault
// accepts such a word, although the readers refuse it.
bool asterisks(std::string_view w) {
    return !w.empty() && w.find_first_not_of('*') == std::string_view::npos;
}

} // namespace

std::optional<int32_t> settings_whole_number(std::string_view w) {
    std::size_t i = 0;
    bool negative = false;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) negative = w[i++] == '-';
    if (i == w.size()) return std::nullopt;
    long long v = 0;
    for (; i < w.size(); ++i) {
        if (w[i] < '0' || w[i] > '9') return std::nullopt;
        v = v * 10 + (w[i] - '0');
        // Testing after each digit keeps v far from overflowing, however long the word is. The
        // sign comes later, so -2147483647 is the lowest number accepted.
        if (v > 2147483647LL) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -v : v);
}

std::optional<float> settings_real_number(std::string_view w) {
    if (w.empty()) return std::nullopt;
    // A decimal number: sign, digits with at most one point, an exponent.
    std::size_t i = (w[0] == '+' || w[0] == '-') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < w.size(); ++i) {
        if (w[i] >= '0' && w[i] <= '9')
            digits = true;
        else if (w[i] == '.' && !point)
            point = true;
        else
            break;
    }
    // The form is checked by hand because strtod would also take "nan", "inf" and hexadecimal. A
    // sign or a point alone has no digits and ends here.
    if (!digits) return std::nullopt;
    if (i < w.size()) {
        if (w[i] != 'E' && w[i] != 'e' && w[i] != 'D' && w[i] != 'd') return std::nullopt;
        std::size_t j = i + 1;
        if (j < w.size() && (w[j] == '+' || w[j] == '-')) ++j;
        if (j == w.size()) return std::nullopt;
        for (; j < w.size(); ++j)
            if (w[j] < '0' || w[j] > '9') return std::nullopt;
    }
    std::string c(w);
    // strtod does not know the Fortran exponent letter D: "1.5D2" becomes "1.5E2" and reads as
    // 150.
    for (char& ch : c)
        if (ch == 'D' || ch == 'd') ch = 'E';
    errno = 0;
    const double v = std::strtod(c.c_str(), nullptr);
    // 1E400 overflows to infinity and 1E39 fits only a double; both are refused.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
    return static_cast<float>(v);
}

std::string number_line_fault(std::string_view line, int count, bool real) {
    const std::vector<std::string_view> words = words_of(line);
    for (std::size_t k = 0; k < words.size() && k < static_cast<std::size_t>(count); ++k) {
        const std::string_view w = words[k];
        const bool reads = asterisks(w) || (real ? settings_real_number(w).has_value()
                                                 : settings_whole_number(w).has_value());
        if (!reads)
            return "\"" + std::string(w) + "\" is no " +
                   (real ? "number of single precision" : "whole number of 32 bits");
    }
    // Comes after the words themselves, so a bad word is named before a wrong count. Words beyond
    // the count are only counted, not read.
    if (words.size() != static_cast<std::size_t>(count))
        return "it holds " + std::to_string(words.size()) +
               (words.size() == 1 ? " word" : " words");
    return {};
}

} // namespace nimbo

/*
 * Parses numbers out of space-padded text and edits fixed-length character spans in place. Both
 * readers strip the outer spaces, drop one plus sign and accept what from_chars gives only if it
 * used up the rest of the text.
 */
#include "kit/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Only spaces count as blanks, so a tab stays and makes the number invalid. The last search cannot
// fail, since a non-blank was already found.
std::string_view strip_blanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Drops a leading "+" (which from_chars does not take) unless a second sign
// follows it.
std::string_view drop_plus(std::string_view s) {
    // "+5" becomes "5", while "+-5" keeps its plus so that from_chars rejects it.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

} // namespace

float IStringToReal(std::string_view text, bool* ok) {
    const std::string_view s = drop_plus(strip_blanks(text));
    double value = 0;
    bool good = false;
    // Only plain decimal forms: from_chars would also take "nan" and "inf".
    const bool decimal =
        !s.empty() && s.find_first_not_of("0123456789.+-eE") == std::string_view::npos;
    if (decimal) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // The limit is just under the largest float, so the narrowing below cannot overflow.
        good = ec == std::errc() && end == s.data() + s.size() && std::isfinite(value) &&
               std::fabs(value) <= 3.4e38;
    }
    if (ok) *ok = good;
    return good ? static_cast<float>(value) : 0.0f;
}

int32_t IStringToInteger(std::string_view text, bool* ok) {
    const std::string_view s = drop_plus(strip_blanks(text));
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    const bool good = !s.empty() && ec == std::errc() && end == s.data() + s.size();
    if (ok) *ok = good;
    return good ? value : 0;
}

void IJustifyString(std::span<char> text, char how) {
    const auto is_blank = [](char c) { return c == ' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), is_blank);
    if (first == text.end()) return;
    const auto last = std::find_if_not(text.rbegin(), text.rend(), is_blank).base();
    // A copy is needed because the fill below wipes the span the word lies in.
    const std::string word(first, last);
    std::size_t at = 0;
    switch (how) {
    case 'L':
    case 'l':
        at = 0;
        break;
    case 'R':
    case 'r':
        at = text.size() - word.size();
        break;
    case 'C':
    case 'c':
        // An odd blank goes to the right: 3 letters in 8 places start at (8 - 3) / 2 = 2.
        at = (text.size() - word.size()) / 2;
        break;
    default:
        return;
    }
    std::fill(text.begin(), text.end(), ' ');
    std::copy(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
}

void IUpperCase(std::span<char> text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

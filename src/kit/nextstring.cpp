#include "kit/nextstring.h"

#include <algorithm>

void INextString(std::span<char> text, std::span<char> word) {
    std::fill(word.begin(), word.end(), ' ');
    auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\t'; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if(first, text.end(), blank);
    const auto n = std::min<std::ptrdiff_t>(last - first, static_cast<std::ptrdiff_t>(word.size()));
    std::copy_n(first, n, word.begin());
    std::fill(first, last, ' ');
}

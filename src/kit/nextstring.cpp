/*
 * Both functions take a word out of a text by overwriting it with blanks, so the text keeps its
 * length and repeated calls work through it.
 */
#include "kit/nextstring.h"

#include <algorithm>
#include <string_view>

#include "kit/strings.h"

void INextString(std::span<char> text, std::span<char> word) {
    std::fill(word.begin(), word.end(), ' ');
    auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\t'; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if(first, text.end(), blank);
    const auto n = std::min<std::ptrdiff_t>(last - first, static_cast<std::ptrdiff_t>(word.size()));
    std::copy_n(first, n, word.begin());
    // Blanks the whole word even when only part fitted: "ABCDEF" taken into four characters gives
    // "ABCD", and "EF" is gone.
    std::fill(first, last, ' ');
}

bool INextReal(std::span<char> text, float& value) {
    auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\t'; };
    auto at = text.begin();
    for (;;) {
        const auto first = std::find_if_not(at, text.end(), blank);
        if (first == text.end()) return false;
        const auto last = std::find_if(first, text.end(), blank);
        bool ok = false;
        const float v =
            IStringToReal(std::string_view(&*first, static_cast<std::size_t>(last - first)), &ok);
        if (ok) {
            value = v;
            std::fill(first, last, ' ');
            return true;
        }
        // Goes on behind a word that is no number: "ABC 7.5" gives 7.5 and leaves "ABC" standing.
        at = last;
    }
}

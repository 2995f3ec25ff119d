// Codes split into characters and values, upper-casing, fixed-width items,
// words of a line and small look-ups.
#include "core/text/textconv.h"

#include <algorithm>
#include <cstring>

#include "core/console/messages.h"
#include "core/console/textscreen.h"
#include "core/format/markers.h"
#include "kit/strings.h"

namespace {

constexpr int16_t kOther = 9999;

// Value of one code character: digits 0-9, capital letters from
// `letter_base`, anything else kOther.
int16_t code_value(char c, int16_t letter_base) {
    if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(letter_base + (c - 'A'));
    return kOther;
}

template <std::size_t N>
void split_code(const nimbo::FixedText<N>& code, nimbo::FixedText<N>& chars,
                std::span<int16_t, N> values, int16_t letter_base) {
    chars = code;
    for (std::size_t i = 0; i < N; ++i)
        values[i] = code_value(code[i], letter_base);
}

} // namespace

// Weights go by column, so the code has to be right-justified: " 850" adds 800, 50 and 0, while
// "850 " would come to 8500.
void FLPLVL(const nimbo::C4& code, float& value) {
    const char first = code[0];
    if (first != ' ' && (first < '0' || first > '9')) {
        value = nimbo::GMISS;
        return;
    }
    nimbo::C4 chars;
    int16_t v[4];
    CCHSUB(code, chars, v);
    float sum = first == ' ' ? 0.0f : 1000.0f * static_cast<float>(v[0]);
    const float weight[4] = {1000.0f, 100.0f, 10.0f, 1.0f};
    // A blank splits to 9999, not 0, so blanks are tested on the code itself and left out of the
    // sum.
    for (int i = 1; i < 4; ++i)
        if (code[i] != ' ') sum += weight[i] * static_cast<float>(v[i]);
    value = sum;
}

void CCHSUB(const nimbo::C4& code, nimbo::C4& chars, std::span<int16_t, 4> values) {
    split_code(code, chars, values, 11);
}

void ICHSUB(const nimbo::C4& code, nimbo::C4& chars, std::span<int16_t, 4> values) {
    split_code(code, chars, values, 10);
}

void CCHSUB8(const nimbo::C8& word, nimbo::C8& chars, std::span<int16_t, 8> values) {
    // A copy is justified, so the caller's word stays as it is; chars and values both follow the
    // justified form.
    nimbo::C8 justified = word;
    IJustifyString(justified.c, 'L');
    split_code(justified, chars, values, 10);
}

void CCHSUB10(const nimbo::C10& word, nimbo::C10& chars, std::span<int16_t, 10> values) {
    split_code(word, chars, values, 11);
}

void UPRCS1(std::span<char> text, int32_t n) {
    // A negative n changes nothing and one past the end covers the whole text.
    const std::size_t count =
        static_cast<std::size_t>(std::clamp<int32_t>(n, 0, static_cast<int32_t>(text.size())));
    IUpperCase(text.first(count));
}

void PARSE1(std::string_view line, int32_t length, int16_t count, int16_t width,
            std::span<char> items, char& status) {
    // Blanking first pads short items and leaves the missing ones blank.
    std::fill(items.begin(), items.end(), ' ');
    const std::size_t w = static_cast<std::size_t>(std::max<int16_t>(width, 0));
    const int32_t expected = std::max<int16_t>(count, 0);
    std::string_view scan = line.substr(0, static_cast<std::size_t>(std::clamp<int32_t>(
                                               length, 0, static_cast<int32_t>(line.size()))));
    const std::size_t first = scan.find_first_not_of(' ');
    std::string_view s = first == std::string_view::npos
                             ? std::string_view()
                             : scan.substr(first, scan.find_last_not_of(' ') - first + 1);

    // A blank line is one blank item.
    int32_t found = 0;
    bool too_long = false, too_many = false;
    std::size_t pos = 0;
    while (true) {
        // Only blanks before an item are dropped. Those before a comma count towards its length:
        // "AB , CD" with width 2 has the item "AB " of three characters, which is too long.
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
        const std::size_t comma = s.find(',', pos);
        const std::size_t end = comma == std::string_view::npos ? s.size() : comma;
        const std::string_view item = s.substr(pos, end - pos);
        ++found;
        if (item.size() > w) too_long = true;
        if (found <= expected) {
            const std::size_t at = static_cast<std::size_t>(found - 1) * w;
            // An item that is too long is cut to the width, and nothing is written past the end of
            // items even when count times width exceeds it.
            if (at < items.size())
                std::copy_n(item.begin(), std::min({item.size(), w, items.size() - at}),
                            items.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (comma == std::string_view::npos) break;
        // With count 2, "A,B,C" stops at the second comma with status '3', so C is neither stored
        // nor checked for length.
        if (found >= expected) {
            too_many = true; // stop at the first extra separator
            break;
        }
        pos = comma + 1;
    }
    // The second test matters for a count of zero or less, where even a line without commas holds
    // one item too many.
    too_many = too_many || found > expected;
    const bool too_few = found < expected;
    if (too_many)
        status = too_long ? '5' : '3';
    else if (too_few)
        status = too_long ? '4' : '2';
    else
        status = too_long ? '1' : '0';
    if (status != '0') PARSERR(status, scan);
}

void PARSERR(char status, std::string_view line) {
    std::string text = "Error in PARSE1:  ";
    if (status == '1' || status == '4' || status == '5') text += "Item too long ";
    if (status == '2' || status == '4') text += "Too few items ";
    if (status == '3' || status == '5') text += "Too many items ";
    text += "MSG=";
    text += line;
    // Pads or cuts to the 80 characters handed to WRTMSG, so a long line loses its end.
    text.resize(80, ' ');
    LOCATE(21, 0);
    WRTMSG(3, 1, 0, 1, 1, text, 80);
    CLRMSG(4);
}

// To walk through a text, the caller sets start to end + 1 before the next call. "ab cd" from 1
// gives 1-2 with flag 0, then from 3 gives 4-5 with flag 1.
void SUBSTR(std::span<char> text, int16_t& start, int16_t& end, int16_t& flag) {
    std::size_t last = text.size(); // 1-based position of the last non-blank
    while (last > 0 && text[last - 1] == ' ')
        --last;
    UPRCS1(text, static_cast<int32_t>(last));
    start = std::max<int16_t>(start, 1);
    std::size_t p = static_cast<std::size_t>(start);
    while (p <= last && text[p - 1] == ' ')
        ++p;
    // Also taken when start lies beyond the text; end then keeps the caller's value.
    if (p > last) {
        flag = 2;
        return;
    }
    start = static_cast<int16_t>(p);
    std::size_t q = p;
    while (q <= last && text[q - 1] != ' ')
        ++q;
    // Trailing blanks lie beyond last, so a final word followed only by blanks still gets flag 1.
    if (q <= last) {
        end = static_cast<int16_t>(q - 1);
        flag = 0;
    } else {
        end = static_cast<int16_t>(last);
        flag = 1;
    }
}

int32_t IDICTL(const nimbo::C2& code, const nimbo::C2* table, int32_t count) {
    // Among duplicates the first wins; a count of zero or less never touches the table.
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == code) return i + 1;
    return 0;
}

int32_t STRNCMP(float value, std::string_view name, int32_t n) {
    char text[10];
    std::fill(text, text + 10, ' ');
    std::memcpy(text, &value, 4);
    // Nulls in the packed word count as blanks, to match the padding of the name.
    std::replace(text, text + 4, '\0', ' ');
    for (int32_t i = 0; i < n; ++i) {
        // Past the 10 characters or the end of the name both sides read as blanks. Bytes are
        // compared unsigned, so codes above 127 sort after ASCII. Packed "MERC" against "MERCATOR"
        // gives 0 for n = 4 and -1 for n = 8.
        const auto t = static_cast<unsigned char>(i < 10 ? text[i] : ' ');
        const auto c =
            static_cast<unsigned char>(static_cast<std::size_t>(i) < name.size() ? name[i] : ' ');
        if (t != c) return t < c ? -1 : 1;
    }
    return 0;
}

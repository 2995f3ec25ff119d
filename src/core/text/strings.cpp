/*
 * Text routines on caller-owned strings: trimming, searching and replacing, splitting lists and
 * ranges, and converting between text, numbers and packed integers. The list routines first fill
 * every slot with a default, then clean the text and let split_list hand each item to a callback
 * that overwrites its slot. Integer reading goes through read_integer, which also reads the
 * exponents of real numbers, while the number writers format into a fixed-width field and strip
 * its blanks. Results and a status come back through reference parameters, and no state is kept
 * between calls.
 */
#include "core/text/strings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/format/fortran_format.h"
#include "kit/trace.h"

namespace {

// The first two limits silently cut a longer text; the last two make a longer text no number at
// all.
constexpr std::size_t kWorkLength = 160;     // blank removal and list buffers
constexpr std::size_t kReplaceLength = 1250; // ST_RPSL buffer
constexpr std::size_t kIntegerLength = 12;
constexpr std::size_t kRealLength = 24;

bool is_space(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view cut(std::string_view s, std::size_t n) {
    return s.substr(0, std::min(n, s.size()));
}

// Length without trailing blanks (only blanks: the search and replacement
// texts of ST_RPST and ST_RMST).
std::size_t len_blank_trimmed(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// Tabs are trimmed too, unlike in len_blank_trimmed.
std::size_t len_space_trimmed(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && is_space(s[n - 1]))
        --n;
    return n;
}

// Sign and digits, nothing else: the common part of ST_INTG and ST_NUMB.
bool read_integer(std::string_view s, int32_t& value) {
    if (s.empty()) return false;
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (!is_digit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        // Twelve characters can exceed 32 bits: that is no integer either.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
    }
    if (negative) v = -v;
    // The loop lets the magnitude 2147483648 through because -2147483648 is a valid value; without
    // the minus sign it is refused here.
    if (v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Items of a cleaned list text, split at `sep`; calls store(k, item) for
// each non-empty item k (1-based) within room. Returns the status.
template <class Store>
nimbo::TextStatus split_list(std::string_view text, char sep, int32_t room, int32_t& count,
                             Store store) {
    nimbo::TextStatus st;
    count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(sep, pos);
        if (end == std::string_view::npos) end = text.size();
        // An empty item still takes a slot and counts, but store is not called, so the slot keeps
        // the caller's default: "A;;C" gives count 3 with the second item at its default. A
        // separator at the very end adds no item.
        if (count < room) {
            ++count;
            if (end > pos) store(count, text.substr(pos, end - pos), st);
        } else {
            // The scan goes on after the room is used up while count stays at room. This status
            // replaces one that store set for an earlier item.
            st = nimbo::kMoreItemsThanRoom;
        }
        pos = end + 1;
    }
    return st;
}

// The list text as ST_CLST and ST_ILST clean it.
std::string clean_list_text(std::string_view text, char sep) {
    std::string out;
    int32_t n = 0;
    nimbo::TextStatus st;
    // When the blank itself separates, blanks must survive, so runs are only squeezed to one. With
    // another separator all blanks go, even inside items: "NEW YORK;X" gives "NEWYORK" and "X".
    if (sep != ' ')
        ST_RMBL(text, out, n, st);
    else
        ST_RXBL(text, out, n, st);
    nimbo::ignore_status(st); // removing blanks cannot fail
    return out.substr(0, static_cast<std::size_t>(n));
}

// Only the first character of the separator text counts, and an empty text means a blank.
char separator_char(std::string_view separator) {
    return separator.empty() ? ' ' : separator[0];
}

// Left-justifies, drops one trailing "." and gives a three-character result
// a leading blank: the common tail of ST_RLCH.
std::string tidy_number(const std::string& field) {
    std::string s;
    int32_t n = 0;
    nimbo::TextStatus st;
    ST_LDSP(field, s, n, st);
    nimbo::ignore_status(st); // removing blanks cannot fail
    // The point must go before the length is tested: "100." becomes "100" and then " 100".
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s.size() == 3) s.insert(s.begin(), ' ');
    return s;
}

// The n-th "-" that starts no value: skips a leading "-" (a sign).
std::size_t find_range_dash(std::string_view s) {
    return s.find('-', !s.empty() && s[0] == '-' ? 1 : 0);
}

} // namespace

// Trailing NULs count as padding here along with blanks and tabs, so a NUL-padded buffer measures
// by its text; a NUL before the last character stays in the length.
void ST_LSTR(std::string_view text, int32_t& length, nimbo::TextStatus& st) {
    std::size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\0'))
        --n;
    length = static_cast<int32_t>(n);
    st = nimbo::kNoFailure;
}

// Only the letters a to z change, whatever the locale; other bytes pass through as they are.
void ST_LCUC(std::string_view text, std::string& out, nimbo::TextStatus& st) {
    out.assign(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    st = nimbo::kNoFailure;
}

void ST_LDSP(std::string_view text, std::string& out, int32_t& length, nimbo::TextStatus& st) {
    // The cut comes before the leading blanks are dropped, so they use up part of the 160
    // characters.
    text = cut(text, kWorkLength);
    std::size_t first = 0;
    while (first < text.size() && is_space(text[first]))
        ++first;
    std::string_view rest = text.substr(first);
    out.assign(rest.substr(0, len_space_trimmed(rest)));
    length = static_cast<int32_t>(out.size());
    st = nimbo::kNoFailure;
}

void ST_RMBL(std::string_view text, std::string& out, int32_t& length, nimbo::TextStatus& st) {
    text = cut(text, kWorkLength);
    // The output is emptied before the text is read, so text must not be a view of the same
    // string.
    out.clear();
    for (char c : text)
        if (!is_space(c)) out += c;
    length = static_cast<int32_t>(out.size());
    st = nimbo::kNoFailure;
}

void ST_RXBL(std::string_view text, std::string& out, int32_t& length, nimbo::TextStatus& st) {
    std::string rest;
    int32_t n = 0;
    ST_LDSP(text, rest, n, st);
    out.clear();
    for (char c : rest) {
        if (is_space(c)) {
            // A tab also becomes a blank, and a run of either leaves one. The ends are already
            // trimmed by ST_LDSP, so the result neither starts nor ends with a blank.
            if (out.empty() || out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    length = static_cast<int32_t>(out.size());
    st = nimbo::kNoFailure;
}

void ST_ABBR(std::string_view text, std::string_view abbreviation, bool& result,
             nimbo::TextStatus& st) {
    const std::string_view abbr = abbreviation.substr(0, len_blank_trimmed(abbreviation));
    const std::string_view name = text.substr(0, len_blank_trimmed(text));
    // The comparison minds case, and an abbreviation that is blank or empty matches every text,
    // because its trimmed length is 0.
    result = name.size() >= abbr.size() && name.substr(0, abbr.size()) == abbr;
    st = nimbo::kNoFailure;
}

void ST_NOCC(std::string_view text, std::string_view search, int32_t n, int32_t& position,
             nimbo::TextStatus& st) {
    position = 0;
    st = nimbo::kNoFailure;
    std::size_t from = 0;
    for (int32_t k = 0; k < n; ++k) {
        const std::size_t hit = search.empty() ? std::string_view::npos : text.find(search, from);
        if (hit == std::string_view::npos) {
            // Positions of earlier hits are dropped, so a failure never leaves a partial answer.
            position = 0;
            st = nimbo::kTooFewOccurrences;
            return;
        }
        position = static_cast<int32_t>(hit) + 1;
        // The search resumes one character after the hit rather than behind it, so overlapping
        // occurrences count: the third "AA" in "AAAA" is at position 3.
        from = hit + 1;
    }
    if (n < 1) st = nimbo::kTooFewOccurrences;
}

void ST_RMST(std::string_view text, std::string_view search, int32_t& position, std::string& out,
             nimbo::TextStatus& st) {
    text = cut(text, kWorkLength);
    // Trailing blanks of the search text are ignored, but a search of blanks alone keeps one, so
    // that the first blank of the text can be removed. An empty search removes nothing.
    std::string_view s = search.substr(0, std::max<std::size_t>(1, len_blank_trimmed(search)));
    st = nimbo::kNoFailure;
    position = 0;
    const std::size_t hit = s.empty() ? std::string_view::npos : text.find(s);
    if (hit == std::string_view::npos) {
        out.assign(text);
        return;
    }
    position = static_cast<int32_t>(hit) + 1;
    out.assign(text.substr(0, hit));
    out.append(text.substr(hit + s.size()));
}

void ST_RPSL(std::string_view text, std::string_view search, int32_t search_length,
             std::string_view replacement, int32_t replacement_length, int32_t& position,
             std::string& out, nimbo::TextStatus& st) {
    text = cut(text, kReplaceLength);
    position = 0;
    st = nimbo::kNoFailure;
    if (len_space_trimmed(text) == 0) {
        out.clear();
        st = nimbo::kBlankText;
        return;
    }
    // Set before the checks below, so that a bad length or a search without a hit hands back the
    // text itself, cut to the 1250 characters of the buffer.
    out.assign(text);
    if (search_length <= 0) {
        st = nimbo::kNoSearchLength;
        return;
    }
    if (replacement_length <= 0) {
        st = nimbo::kNoReplacementLength;
        return;
    }
    // The given lengths decide, so trailing blanks within them are part of the search and of the
    // replacement, which ST_RPST trims away.
    const std::string_view s = cut(search, static_cast<std::size_t>(search_length));
    const std::string_view r = cut(replacement, static_cast<std::size_t>(replacement_length));
    const std::size_t hit = text.find(s);
    if (hit == std::string_view::npos) return;
    position = static_cast<int32_t>(hit) + 1;
    // The tail loses its trailing blanks. The min keeps the start in range when the hit reaches
    // into them: for "AB  " and search "B  " the hit ends at 4 but the trimmed text at 2, and
    // substr would throw for a start beyond the end.
    const std::string_view after = text.substr(0, len_blank_trimmed(text))
                                       .substr(std::min(hit + s.size(), len_blank_trimmed(text)));
    out.assign(text.substr(0, hit));
    out.append(r);
    out.append(after);
    if (out.size() > kReplaceLength) out.resize(kReplaceLength);
}

void ST_RPST(std::string_view text, std::string_view search, std::string_view replacement,
             int32_t& position, std::string& out, nimbo::TextStatus& st) {
    const auto ls = static_cast<int32_t>(len_blank_trimmed(search));
    const auto lr = static_cast<int32_t>(len_blank_trimmed(replacement));
    // A blank replacement is refused, not taken as a deletion; ST_RMST is the routine that
    // deletes. When both texts are blank, the status names the search text.
    if (ls == 0 || lr == 0) {
        position = 0;
        out.assign(text);
        st = ls == 0 ? nimbo::kEmptySearchText : nimbo::kEmptyReplacementText;
        return;
    }
    ST_RPSL(text, search, ls, replacement, lr, position, out, st);
}

void ST_CLST(std::string_view text, std::string_view separator, std::string_view default_item,
             int32_t room, std::vector<std::string>& items, int32_t& count, nimbo::TextStatus& st) {
    // The vector gets exactly room entries whatever the text holds; count tells how many of them
    // the text reached.
    items.assign(static_cast<std::size_t>(std::max(room, 0)), std::string(default_item));
    const char sep = separator_char(separator);
    st = split_list(clean_list_text(text, sep), sep, room, count,
                    [&](int32_t k, std::string_view item, nimbo::TextStatus&) {
                        items[static_cast<std::size_t>(k - 1)] = item;
                    });
}

void ST_CLSL(std::string_view text, std::string_view separator, std::string_view default_item,
             int32_t room, std::vector<std::string>& items, int32_t& count, nimbo::TextStatus& st) {
    items.assign(static_cast<std::size_t>(std::max(room, 0)), std::string(default_item));
    const char sep = separator_char(separator);
    text = cut(text, kWorkLength);
    // Blanks in and before items are kept here, unlike in ST_CLST: " A; B" gives " A" and " B".
    // With a blank as separator, "A  B" therefore has an empty second item, which stays at the
    // default.
    st = split_list(text.substr(0, len_blank_trimmed(text)), sep, room, count,
                    [&](int32_t k, std::string_view item, nimbo::TextStatus&) {
                        items[static_cast<std::size_t>(k - 1)] = item;
                    });
}

void ST_ILST(std::string_view text, std::string_view separator, int32_t default_value, int32_t room,
             std::vector<int32_t>& items, int32_t& count, nimbo::TextStatus& st) {
    items.assign(static_cast<std::size_t>(std::max(room, 0)), default_value);
    const char sep = separator_char(separator);
    st = split_list(clean_list_text(text, sep), sep, room, count,
                    [&](int32_t k, std::string_view item, nimbo::TextStatus& status) {
                        int32_t v = 0;
                        nimbo::TextStatus ier;
                        ST_NUMB(item, v, ier);
                        // An unreadable item keeps its default and the rest are still read:
                        // "1;X;3" fills the first and third slots, counts 3 and reports
                        // kListItemNotANumber.
                        if (ier == nimbo::kNoFailure)
                            items[static_cast<std::size_t>(k - 1)] = v;
                        else
                            status = nimbo::kListItemNotANumber;
                    });
}

void ST_RANG(std::string_view text, std::string& first, std::string& last, std::string& increment,
             int32_t& kind, nimbo::TextStatus& st) {
    first.clear();
    last.clear();
    increment.clear();
    // Kind is 0 for no range, 1 for first and last, 2 with an increment as well. A text without a
    // range dash, such as "12" or "-5", leaves all three parts empty and is no failure.
    kind = 0;
    st = nimbo::kNoFailure;
    text = text.substr(0, len_space_trimmed(text));
    if (text.empty()) return;
    const std::size_t dash = find_range_dash(text);
    if (dash == std::string_view::npos) return;
    first.assign(text.substr(0, dash));
    const std::string_view rest = text.substr(dash + 1);
    // A minus right after a dash is again a sign: "5--10" gives "5" and "-10", while "-5-10-2"
    // gives "-5", "10" and increment "2".
    const std::size_t dash2 = find_range_dash(rest);
    if (dash2 != std::string_view::npos) {
        last.assign(rest.substr(0, dash2));
        increment.assign(rest.substr(dash2 + 1));
        kind = len_space_trimmed(increment) == 0 ? 1 : 2;
        if (kind == 1) increment.clear();
    } else {
        // An open end repeats the start, so "5-" means "5" to "5".
        last.assign(len_space_trimmed(rest) == 0 ? std::string_view(first) : rest);
        kind = 1;
    }
}

// No blanks or points are allowed here, so " 12" and "12." both fail; ST_NUMB takes them. The
// value is kNumberNotRead unless the whole text reads.
void ST_INTG(std::string_view text, int32_t& value, nimbo::TextStatus& st) {
    value = static_cast<int32_t>(nimbo::kNumberNotRead);
    st = nimbo::kNotANumber;
    int32_t v = 0;
    // A longer text is no integer of ours: cut, it would read as another.
    if (text.size() <= kIntegerLength && read_integer(text, v)) {
        value = v;
        st = nimbo::kNoFailure;
    }
}

void ST_NUMB(std::string_view text, int32_t& value, nimbo::TextStatus& st) {
    value = static_cast<int32_t>(nimbo::kNumberNotRead);
    st = nimbo::kNotANumber;
    std::string s;
    int32_t n = 0;
    nimbo::TextStatus ier;
    ST_RMBL(text, s, n, ier);
    nimbo::ignore_status(ier); // removing blanks cannot fail
    // A longer text is no integer of ours: cut, it would read as another.
    if (s.size() > kIntegerLength) return;
    // One closing point is allowed, so "12." reads as 12, but it has already counted towards the
    // 12 characters. A lone "." leaves an empty text, which read_integer refuses.
    if (!s.empty() && s.back() == '.') s.pop_back();
    int32_t v = 0;
    if (read_integer(s, v)) {
        value = v;
        st = nimbo::kNoFailure;
    }
}

void ST_CRND(std::string_view text, float& value, int32_t& decimals, nimbo::TextStatus& st) {
    nimbo::trace(nimbo::ListLine("ST_CRND start ") << static_cast<int>(text.size()) << " " << text);
    value = nimbo::kNumberNotRead;
    decimals = 0;
    st = nimbo::kNotANumber;
    std::string s;
    int32_t n = 0;
    nimbo::TextStatus ier;
    ST_RMBL(text, s, n, ier);
    nimbo::ignore_status(ier); // removing blanks cannot fail
    // A longer text is no number of ours: cut, it would read as another.
    if (s.size() > kRealLength) {
        nimbo::trace("ST_CRND end: longer than its 24 characters");
        return;
    }

    int32_t dec = 0;
    const auto finish = [&] {
        // The count of decimals is given even when the reading fails later: "1.25X" leaves
        // decimals 2 with kNotANumber.
        if (dec > 0) decimals = dec;
        nimbo::trace(nimbo::ListLine("ST_CRND end ") << value << decimals << st.number());
    };

    std::size_t i = 0;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return finish();

    double whole = 0.0, fraction = 0.0;
    bool point = false, digits = false;
    int32_t exponent = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (is_digit(c)) {
            digits = true;
            if (point) {
                fraction = fraction * 10.0 + (c - '0');
                ++dec;
            } else {
                whole = whole * 10.0 + (c - '0');
            }
        } else if (c == '.') {
            if (point) return finish();
            point = true;
        } else if (i > 0 && (c == 'E' || c == 'e' || c == '+' || c == '-')) {
            if (i + 1 == s.size()) break; // a marker at the end is ignored
            // The exponent is read whole ("1E00020" is 1E20).
            int32_t e = 0;
            // A sign alone can mark the exponent, so "1+5" reads as 1E5 and "1-5" as 1E-5. In
            // "1E-5" the sign is part of what read_integer takes, so only a "-" marker negates.
            if (!read_integer(std::string_view(s).substr(i + 1), e)) return finish();
            exponent = c == '-' ? -e : e;
            break;
        } else {
            return finish();
        }
    }
    if (!digits) return finish();

    // The digits after the point are gathered as a whole number and scaled once: "1.25" gives 1 +
    // 25 / 10^2.
    double v = whole + fraction / std::pow(10.0, dec);
    if (std::abs(exponent) > 20) return finish();
    v *= std::pow(10.0, exponent);
    // Checked in double before narrowing, since converting a value beyond the float range is
    // undefined. The exponent limit does not suffice: "12345678901234567890E20" is about 1.2E39.
    // Here v is still the magnitude, so one comparison serves both signs.
    if (v > FLT_MAX) return finish();
    value = static_cast<float>(negative ? -v : v);
    st = nimbo::kNoFailure;
    finish();
}

void ST_CRNM(std::string_view text, float& value, nimbo::TextStatus& st) {
    int32_t decimals = 0;
    ST_CRND(text, value, decimals, st);
}

void ST_INLN(int32_t value, std::string& text, int32_t& length, nimbo::TextStatus& st) {
    const std::string field = nimbo::fmt_i(value, 10);
    ST_LDSP(field, text, length, st);
    // A Fortran field too narrow for its number is filled with asterisks, as ten columns are for
    // -1234567890. The test must follow ST_LDSP, which sets the status to kNoFailure; the text
    // keeps the asterisks.
    if (field[0] == '*') st = nimbo::kNotANumber;
}

void ST_INCH(int32_t value, std::string& text, nimbo::TextStatus& st) {
    const std::string field = nimbo::fmt_i(value, 6);
    int32_t length = 0;
    ST_LDSP(field, text, length, st);
    // Six columns hold -99999 to 999999; anything outside comes back as asterisks with
    // kNotANumber.
    if (field[0] == '*') st = nimbo::kNotANumber;
}

void ST_RLCH(float value, int32_t decimals, std::string& text, nimbo::TextStatus& st) {
    st = nimbo::kNoFailure;
    const double v = value;
    std::string field;
    if (decimals >= 0 && decimals <= 9) {
        field = nimbo::fmt_f(v, 20, decimals);
    } else if (decimals == -1) {
        const double a = std::fabs(v);
        // The bounds differ by sign because a minus takes a column: 99999.99 and -9999.99 both
        // fill eight of the nine. Zero and magnitudes up to 1E-20 stay in the fixed form.
        if (v >= 100000.0 || v <= -10000.0 || (a < 0.1 && a > 1e-20))
            field = nimbo::fmt_1pe(v, 9, 2);
        else
            field = nimbo::fmt_f(v, 9, 2);
    } else {
        // Any other decimals value writes kNumberNotRead in place of the number, with the status
        // still kNoFailure.
        field = nimbo::fmt_f(nimbo::kNumberNotRead, 20, 1);
    }
    text = tidy_number(field);
}

void ST_ITOS(std::span<const int32_t> ints, int32_t count, int32_t& characters,
             std::span<char> text, nimbo::TextStatus& st) {
    st = nimbo::kNoFailure;
    std::fill(text.begin(), text.end(), ' ');
    const std::size_t groups = std::min<std::size_t>(std::max(count, 0), ints.size());
    // A short text cuts the last group: three integers into ten characters give n = 10, and the
    // third integer passes on only its first two bytes in memory order.
    const std::size_t n = std::min(4 * groups, text.size());
    for (std::size_t k = 0; k * 4 < n; ++k) {
        char bytes[4];
        std::memcpy(bytes, &ints[k], 4);
        std::copy_n(bytes, std::min<std::size_t>(4, n - 4 * k), text.data() + 4 * k);
    }
    characters = static_cast<int32_t>(n);
}

void ST_ITOC(std::span<const int32_t> ints, int32_t count, std::span<nimbo::C4> texts,
             nimbo::TextStatus& st) {
    st = nimbo::kNoFailure;
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(count, 0)), ints.size(), texts.size()});
    // Texts beyond the smallest of the three sizes keep what they held, whereas ST_ITOS blanks its
    // whole output first.
    for (std::size_t k = 0; k < n; ++k)
        std::memcpy(texts[k].data(), &ints[k], 4);
}

void ST_STOI(std::string_view text, int32_t characters, int32_t& count, std::span<int32_t> ints,
             nimbo::TextStatus& st) {
    st = nimbo::kNoFailure;
    // Rounds up to whole integers: 5 characters need (5 - 1) / 4 + 1 = 2. The count follows from
    // characters alone, even where ints has fewer entries and takes only the first ones.
    count = characters >= 1 ? (characters - 1) / 4 + 1 : 0;
    const std::size_t nchar =
        std::min(static_cast<std::size_t>(std::max(characters, 0)), text.size());
    const std::size_t n = std::min(static_cast<std::size_t>(count), ints.size());
    for (std::size_t k = 0; k < n; ++k) {
        // Blanks fill what the text does not reach, so with 5 characters the second integer holds
        // the fifth and three blanks.
        char bytes[4] = {' ', ' ', ' ', ' '};
        if (4 * k < nchar)
            std::copy_n(text.data() + 4 * k, std::min<std::size_t>(4, nchar - 4 * k), bytes);
        std::memcpy(&ints[k], bytes, 4);
    }
}

void ST_CTOI(std::span<const nimbo::C4> texts, int32_t count, std::span<int32_t> ints,
             nimbo::TextStatus& st) {
    st = nimbo::kNoFailure;
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(count, 0)), ints.size(), texts.size()});
    // Bytes are copied in memory order without conversion, so ST_ITOC on the same machine gives
    // the same texts back.
    for (std::size_t k = 0; k < n; ++k)
        std::memcpy(&ints[k], texts[k].data(), 4);
}

std::string nimbo::unread_number_reason(std::string_view text) {
    if (text.empty()) return "NO NUMBER WAS GIVEN";
    if (text.size() > kRealLength)
        return "IT IS " + std::to_string(text.size()) +
               " CHARACTERS LONG, TOO LONG FOR A NUMBER (" + std::to_string(kRealLength) +
               " AT MOST)";
    // The search starts at the second character because a leading "E" marks no exponent, as in
    // ST_CRND.
    const std::size_t e = text.find_first_of("Ee", 1);
    if (e != std::string_view::npos && e + 1 < text.size()) {
        int32_t power = 0;
        nimbo::TextStatus st;
        // The sign is stepped over, adding 1 when there is one, so that the size of the power is
        // tested both ways: "1E-25" yields 25 and is reported as beyond 20.
        const std::string_view digits =
            text.substr(e + 1 + (text[e + 1] == '+' || text[e + 1] == '-'));
        ST_NUMB(digits, power, st);
        if (st == nimbo::kNoFailure && power > 20)
            return "A POWER OF TEN BEYOND 20 IS NOT TAKEN (NUMBERS RUN FROM 1E-20 TO 1E20)";
    }
    return "IT DOES NOT READ AS A NUMBER";
}

bool nimbo::ends_in_bare_exponent(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    // A marker with nothing before it is not a number with a bare exponent, and the test also
    // keeps end - 1 in range.
    if (end == std::string_view::npos || end == 0) return false;
    const char marker = text[end], before = text[end - 1];
    // The marker must directly follow a digit or a point, as in "12E" or "1.+", which ST_CRND
    // reads as 12 and 1; "12 E" does not qualify.
    return (marker == 'E' || marker == 'e' || marker == '+' || marker == '-') &&
           (is_digit(before) || before == '.');
}

/*
 * Turns a 555-character command line into parallel arrays of words and delimiters, and such lists
 * back into text. CONVSTRG2CMD clears the list, then either hands a text command to
 * cut_text_command or loops: take a token, pull in a delimiter standing after it, split off a
 * tail, choose the delimiter, store the slot. CHSTRP treats a list as one run of eleven characters
 * per slot, and COMPRESSSTRING lays words out on a line again. Text cutting also sets the shared
 * CMDTXT, and word_as_written reads LINE_AS_WRITTEN, which must already hold the line the word
 * came from.
 */
#include "command/words.h"
#include "kit/record_resets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace nimbo;

namespace nimbo {
NIMBO_RECORD(C555, CMDTXT);
NIMBO_RECORD(C555, CURLIN);
NIMBO_RECORD(C555, CMPLIN);
NIMBO_RECORD(C555, LINE_AS_WRITTEN);
} // namespace nimbo

namespace {

constexpr std::size_t kLine = 555;

// NULs at the end count as padding, just like blanks.
std::size_t trim_len(const char* p, std::size_t n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return n;
}

// Removes leading blanks of the line in place.
void left_justify(C555& line) {
    std::size_t first = 0;
    while (first < kLine && line[first] == ' ')
        ++first;
    if (first == 0) return;
    // The ranges can overlap, hence memmove. On an all-blank line first is 555, so nothing moves
    // and the fill covers the whole line.
    std::memmove(line.data(), line.data() + first, kLine - first);
    std::fill(line.data() + (kLine - first), line.data() + kLine, ' ');
}

// A prefix test, so "TXTA" qualifies too. Only wholly upper or wholly lower spellings match; "Txt"
// does not.
bool is_text_command(const C555& line) {
    const std::string_view v = line.view();
    const std::string_view three = v.substr(0, 3), four = v.substr(0, 4);
    return three == "TXT" || three == "txt" || three == "LTX" || three == "ltx" || four == "SAVS" ||
           four == "savs";
}

// A token being cut: at most one line plus the one character moved onto it.
struct Token {
    // Not cleared between tokens: characters past len may remain from an earlier token, so len
    // alone bounds the content.
    std::array<char, kLine + 1> c{};
    std::size_t len = 0;
    std::string_view view() const { return {c.data(), len}; }
    // 1-based position of the first ch, 0 when absent.
    std::size_t find(char ch) const {
        const std::size_t p = view().find(ch);
        return p == std::string_view::npos ? 0 : p + 1;
    }
};

// Takes the first blank-delimited token out of the line and left-justifies
// the rest.
void take_token(C555& rest, Token& tok) {
    std::size_t i = 0;
    while (i < kLine && rest[i] == ' ')
        ++i;
    std::size_t j = i;
    while (j < kLine && rest[j] != ' ')
        ++j;
    tok.len = j - i;
    std::copy(rest.data() + i, rest.data() + j, tok.c.data());
    std::fill(rest.data() + i, rest.data() + j, ' ');
    left_justify(rest);
}

// Step c: a token with "&" or "/" well before its end is cut after it, and
// the tail goes back to the front of the rest, followed by one blank.
void split_tail(Token& tok, C555& rest) {
    // Positions are 1-based, so p is also the length kept, delimiter included. "AB&CDE" gives p =
    // 3 and n = 6: "CDE" goes back to the rest and "AB&" stays.
    const std::size_t p = std::max(tok.find('&'), tok.find('/'));
    const std::size_t n = trim_len(tok.c.data(), tok.len);
    if (p == 0 || p + 2 >= n) return;
    C555 joined;
    std::size_t k = 0;
    for (std::size_t i = p; i < tok.len && k < kLine; ++i)
        joined[k++] = tok.c[i];
    if (k < kLine) joined[k++] = ' ';
    for (std::size_t i = 0; k < kLine; ++i)
        joined[k++] = rest[i];
    rest = joined;
    tok.len = p;
}

// Step d: the position of the winning delimiter, 0 when none.
std::size_t delimiter_position(const Token& tok, bool first_token) {
    // Order matters: a kind later in this table overrides an earlier one wherever it stands.
    // "A(3)" gives 2 for "(", then 4 for ")", so the word becomes "A(3" with delimiter ")".
    static constexpr char kinds[] = {'&', '/', '(', '[', ')', ']', ','};
    std::size_t q = 0;
    for (const char k : kinds)
        if (const std::size_t p = tok.find(k)) q = p;
    // In the first token a dot outranks the table, and a colon outranks the dot. A dot in third
    // place after "CI" does not count as a delimiter.
    if (first_token) {
        std::size_t dot = tok.find('.');
        if (dot == 3 && tok.view().substr(0, 2) == "CI") dot = 0;
        if (dot) q = dot;
        if (const std::size_t colon = tok.find(':')) q = colon;
    }
    return q;
}

void cut_text_command(C555& line, std::span<C10> words, std::span<char> delims, int32_t& count) {
    // Has to precede take_token, which removes the command word from the line.
    CMDTXT = C555(line.view().substr(4));
    Token first;
    take_token(line, first);
    words[0] = C10(first.view());
    const std::size_t rest_len = line.len_trim();
    int32_t slot = 1;
    // Text is cut by column, not at blanks: ten characters to the word, the eleventh to the
    // delimiter. "HELLO WORLD AGAIN" gives "HELLO WORL" with "D", then " AGAIN". Slot 1 is written
    // even when no text follows the command.
    for (std::size_t j = 0; slot < kLineWords; ++j) {
        const std::size_t start = 11 * j;
        if (j > 0 && rest_len < start + 1) break;
        words[slot] = C10(line.view().substr(start, 10));
        delims[slot] = line[start + 10];
        ++slot;
        if (start + 11 >= kLine) break;
    }
    count = slot;
}

} // namespace

FixedText<549> nimbo::word_list_image(std::span<const C10> words, std::span<const char> delims) {
    FixedText<549> image;
    for (int32_t k = 0; k < kLineWords; ++k) {
        // Word k starts at 11 * k with its delimiter ten further on. Word 50 starts at 539 and
        // ends the image at 549, so the last delimiter has no place in it.
        std::copy_n(words[k].data(), 10, image.data() + 11 * k);
        if (k < kLineWords - 1) image[11 * k + 10] = delims[k];
    }
    return image;
}

std::string nimbo::word_as_written(const C10& w) {
    const std::string cut = w.trimmed();
    // A word shorter than ten characters cannot have been cut, so no search is needed.
    if (cut.size() < C10::size()) return cut;
    const std::string_view line = LINE_AS_WRITTEN.view();
    static constexpr std::string_view kBetween = " &/()[],";
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t from = line.find_first_not_of(kBetween, at);
        if (from == std::string_view::npos) break;
        std::size_t to = line.find_first_of(kBetween, from);
        if (to == std::string_view::npos) to = line.size();
        const std::string_view token = line.substr(from, to - from);
        // The first longer token with the same beginning wins, and it is returned in the case it
        // was written in.
        if (token.size() > cut.size() &&
            C10(token.substr(0, cut.size())).upper() == C10(cut).upper())
            return std::string(token);
        at = to;
    }
    return cut;
}

std::string nimbo::too_many_words(int32_t count) {
    // The count runs one ahead of the words: 51 means fifty words and passes, 52 is reported as
    // 51.
    if (count <= kLineWords + 1) return {};
    return "TOO LONG - AT MOST " + std::to_string(kLineWords) + " WORDS; IT HAS " +
           std::to_string(count - 1);
}

std::string nimbo::too_many_characters(std::string_view line) {
    const std::size_t end = line.find_last_not_of(' ');
    const std::size_t n = end == std::string_view::npos ? 0 : end + 1;
    if (n <= kLine) return {};
    return "TOO LONG - AT MOST " + std::to_string(kLine) + " CHARACTERS; IT HAS " +
           std::to_string(n);
}

void CLRCMD(std::span<C10> words, std::span<char> delims, int32_t n) {
    // A negative n clears nothing, and an n beyond either array stops at that array's end.
    const auto m = static_cast<std::size_t>(std::max<int32_t>(n, 0));
    for (std::size_t k = 0; k < m && k < words.size(); ++k)
        words[k].clear();
    for (std::size_t k = 0; k < m && k < delims.size(); ++k)
        delims[k] = ' ';
}

void CONVSTRG2CMD(const C555& line_in, std::span<C10> words, std::span<char> delims,
                  int32_t& count) {
    // Clears leftovers of an earlier line from slots this one does not reach. Both arrays need at
    // least 50 slots, since the stores below are not bounds-checked.
    CLRCMD(words, delims, kLineWords);
    C555 line = line_in; // the caller's line is never touched
    left_justify(line);
    count = 1;
    if (is_text_command(line)) {
        cut_text_command(line, words, delims, count);
        return;
    }
    if (line.blank()) return;
    int32_t slot = 0;
    Token tok;
    for (bool first = true;; first = false) {
        const std::size_t before = line.len_trim();
        take_token(line, tok);
        static constexpr std::string_view moved = "&/([)],";
        // A delimiter written after a blank belongs to the word before it: "A &B" becomes token
        // "A&" with "B" left in the rest. This comes before split_tail so that the joined
        // delimiter is seen there as well.
        if (moved.find(line[0]) != std::string_view::npos) {
            tok.c[tok.len++] = line[0];
            line[0] = ' ';
        }
        split_tail(tok, line);
        if (slot < kLineWords) {
            const std::size_t q = delimiter_position(tok, first);
            if (q == 0) {
                words[slot] = C10(tok.view());
                delims[slot] = ' ';
            } else {
                words[slot] = C10(tok.view().substr(0, q - 1));
                delims[slot] = tok.c[q - 1];
            }
            ++slot;
        }
        // Slots beyond the fiftieth are not stored; the cutting goes on to
        // the end of the line so that the count says what was dropped.
        ++count;
        // The lengths agree only when nothing is left, including a blank rest, where both are 0. A
        // split token is shorter than before, so its tail gets another pass.
        if (tok.len == before) break;
    }
}

void CHSTRP(std::span<const C10> words_in, std::span<const char> delims_in,
            std::span<C10> words_out, std::span<char> delims_out, int32_t n) {
    const auto m = static_cast<std::size_t>(std::max<int32_t>(n, 0));
    // Testing m first keeps the reads of slot 0 away from an empty list.
    const bool unchanged = m == 0 || delims_in[0] == '.' || delims_in[0] == ';' ||
                           words_in[0].view().substr(0, 3) == "TXT" || words_in[0] == "TEXT";
    if (unchanged) {
        if (words_out.data() != words_in.data())
            std::copy_n(words_in.begin(), m, words_out.begin());
        if (delims_out.data() != delims_in.data())
            std::copy_n(delims_in.begin(), m, delims_out.begin());
        return;
    }
    // The image of the list, eleven characters per slot.
    std::array<char, 11 * kLineWords> small;
    std::vector<char> large;
    char* image = small.data();
    if (m > kLineWords) {
        large.resize(11 * m);
        image = large.data();
    }
    // All input is copied into the image before any output is written, which is what allows input
    // and output to be the same arrays.
    for (std::size_t k = 0; k < m; ++k) {
        std::copy_n(words_in[k].data(), 10, image + 11 * k);
        image[11 * k + 10] = delims_in[k];
    }
    const std::size_t size = 11 * m;
    for (std::size_t i = 0; i < size; ++i) {
        char& ch = image[i];
        if (ch == ',' || ch == '(' || ch == ')' || ch == '[' || ch == ']' || ch == '{' || ch == '}')
            ch = ' ';
        else if (ch == '/')
            ch = '&';
    }
    // A first slot blank in both word and delimiter makes eleven leading blanks, so a word at the
    // start of slot 1 moves to slot 0. In an all-blank image nothing moves.
    std::size_t lead = 0;
    while (lead < size && image[lead] == ' ')
        ++lead;
    std::memmove(image, image + lead, size - lead);
    std::fill(image + (size - lead), image + size, ' ');
    for (std::size_t k = 0; k < m; ++k) {
        std::copy_n(image + 11 * k, 10, words_out[k].data());
        delims_out[k] = image[11 * k + 10];
    }
}

void COMPRESSSTRING(C555& line, std::span<const C10> words, std::span<const char> delims,
                    int32_t& length) {
    line.clear();
    length = 0;
    bool macro = false, text = false;
    for (int32_t k = 0; k < kLineWords && !words[k].blank(); ++k) {
        // Overwritten on each pass, so the last word before the first blank one decides; text,
        // once set, stays set.
        macro = delims[k] == '.';
        const std::string_view w = words[k].view();
        if (w.substr(0, 3) == "TXT" || w.substr(0, 3) == "LTX" || w.substr(0, 4) == "SAVS")
            text = true;
    }
    if (words[0].blank()) return;
    std::size_t pos = 0; // 0-based column of the next word
    auto put = [&](char ch) {
        if (pos < kLine) line[pos] = ch;
        ++pos;
    };
    auto put_word = [&](const C10& w) {
        const std::size_t n = w.len_trim();
        for (std::size_t i = 0; i < n; ++i)
            put(w[i]);
    };
    // Measures from the last non-blank character, so a blank delimiter just written takes no room.
    // In the plain layout "A" and "B" give "A B", or "A & B" with "&" between them.
    auto after_text = [&](std::size_t gap) { pos = line.len_trim() + gap; };
    bool first = true;
    for (int32_t k = 0; k < kLineWords && pos < kLine; ++k) {
        if (words[k].blank()) continue;
        if (macro) {
            put_word(words[k]);
            put(delims[k]);
            after_text(0);
        } else if (text) {
            put_word(words[k]);
            if (!first) put(delims[k]);
            after_text(first ? 1 : 0);
        } else {
            put_word(words[k]);
            put(' ');
            put(delims[k]);
            after_text(1);
        }
        first = false;
    }
    // Converts the 0-based pos to a column: a lone "A" in the plain layout leaves pos at 2 and
    // length at 3.
    length = static_cast<int32_t>(pos) + 1;
}

int32_t nimbo::overlay_groups(std::span<const C10> words, std::span<const char> delims) {
    std::size_t last = std::min(words.size(), delims.size());
    while (last > 0 && words[last - 1].blank())
        --last;
    int32_t groups = 1;
    // Stops before the last word's own delimiter, so a closing "&" opens no group: "A & B &" has
    // two. Writing k + 1 < last avoids unsigned wrap-around when last is 0, and an empty list
    // yields 1.
    for (std::size_t k = 0; k + 1 < last; ++k)
        groups += delims[k] == '&';
    return groups;
}

bool nimbo::is_quit_word(const C10& word) {
    for (const char* q :
         {"QUIT", "STOP", "Q", "S", "EXIT", "END", "E", "X", "   Q", "   S", "   E", "   X"})
        if (word == q) return true;
    return false;
}

// Command lines and command word lists: cutting a line into words and the
// delimiters that end them, normalising a list, rebuilding a line from it.
//
// A word list is two parallel arrays, ten-character words and one
// delimiter character per slot; the delimiter of slot k separates word k
// from word k+1. The processor's line list has 50 slots; its group list
// (one overlay group after alias replacement) has 10,000.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {

inline constexpr int32_t kLineWords = 50;
inline constexpr int32_t kGroupSlots = 10000;

// The 50-slot word list of one line.
struct WordList {
    std::array<C10, kLineWords> words{};
    std::array<char, kLineWords> delims{};
    WordList() { delims.fill(' '); }
};

// The text of the last text command, from its fifth character on.
extern C555 CMDTXT;
// The image of the current word list: 49 blocks of word and delimiter,
// then word 50.
extern C555 CURLIN;
// The current line rebuilt from its words.
extern C555 CMPLIN;
// The current line as written (typed, or a macro's line): its words whole,
// where the word list keeps ten characters of each.
extern C555 LINE_AS_WRITTEN;

// A word of the current line as written, whole: the word list keeps ten
// characters of each, so a longer word (a number of eleven digits) is
// found again in LINE_AS_WRITTEN by its first ten (compared in upper
// case), between blanks and delimiters. The word itself where the line
// holds no longer one.
std::string word_as_written(const C10& w);

// True when the word is one of `list` (compared blank-padded).
inline bool word_in(const C10& w, std::initializer_list<std::string_view> list) {
    for (std::string_view s : list)
        if (w == s) return true;
    return false;
}

// True when the word begins with `prefix`.
inline bool word_starts(const C10& w, std::string_view prefix) {
    return w.view().starts_with(prefix);
}

// The 549-character image of a 50-slot list (also the history record).
FixedText<549> word_list_image(std::span<const C10> words, std::span<const char> delims);

// A line cut into more words than a list holds is refused, never run short:
// the reason, "TOO LONG - AT MOST 50 WORDS; IT HAS n", for the count
// CONVSTRG2CMD gave; empty when the words fit.
std::string too_many_words(int32_t count);
// Likewise a line of more characters than a line holds (555, blanks at its
// end left out): "TOO LONG - AT MOST 555 CHARACTERS; IT HAS n".
std::string too_many_characters(std::string_view line);

// The overlay groups of a line's words: one, and one more for each "&"
// between two of its words.
int32_t overlay_groups(std::span<const C10> words, std::span<const char> delims);

// Quit words end the program when typed; the processor runs nothing for
// them.
bool is_quit_word(const C10& word);

} // namespace nimbo

// Cuts the line into words and delimiters (50 slots). The count is one
// more than the number of slots filled. The line itself is not changed.
void CONVSTRG2CMD(const nimbo::C555& line, std::span<nimbo::C10> words, std::span<char> delims,
                  int32_t& count);
// Normalises the first n slots: brackets, braces and commas become blanks,
// "/" becomes "&", and the image is shifted left past its leading blanks.
// A list whose first delimiter is "." or ";", or whose first word begins
// "TXT" or is "TEXT", is copied unchanged. Input and output may be the same.
void CHSTRP(std::span<const nimbo::C10> words_in, std::span<const char> delims_in,
            std::span<nimbo::C10> words_out, std::span<char> delims_out, int32_t n);
// Rebuilds a line from a word list; length is the column where the next
// word would have started (0 for an empty list).
void COMPRESSSTRING(nimbo::C555& line, std::span<const nimbo::C10> words,
                    std::span<const char> delims, int32_t& length);
// Blanks the first n words and delimiters.
void CLRCMD(std::span<nimbo::C10> words, std::span<char> delims, int32_t n);

// The patterned flag words: a letter prefix followed by digits, signs or
// letters that carry the value ("C025", "GT40", "5SEC", "THN5", "06KM",
// "CLR5"). Each reader looks only at the word's first four characters and
// answers nothing when they do not fit its pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo::flags {

// True when the word has nothing after its fourth character.
bool four_letters(const C10& w);

// The contour interval of a word beginning with the letter C: "C025" 25,
// "C5+2" 500, "C5-2" 0.05, "CI.5" 0.5, "CI+2" 100, "CI-1" 0.1, "CI25" 25,
// "CIN4" 4, and a minus sign second ("C-12") negates what follows.
std::optional<float> interval_value(std::string_view four);
// Word k (1-based) of a group, after "CINT", writes its interval as a
// number: digits with a point, a sign or a power of ten, or more than four
// digits ("2.5", "1E-3", "25000"); a whole number of one to four digits
// too where the group named its level before ("HGHT 500 CINT 60"), else it
// stays the level it is ("HGHT CINT 500").
bool interval_number_word(std::span<const C10> words, int32_t k);
// The contour interval written as a number (after "CINT", or the answer to
// its prompt): 0 lets the contouring choose; nothing, with `why` said, for
// text that does not read as a number and for an interval no field can be
// contoured at (below 0, below 1E-20, above 1E10).
std::optional<float> interval_number(std::string_view text, std::string& why);
// The lower (G) or upper (L) value limit: "GT40" 40, "LT+3" 1000, "GTN5" 5,
// "G-20" -20, in the same forms as the interval after CI.
std::optional<float> limit_value(std::string_view four);

// The pause of "nSEC" (n 1 to 9) and "abSC" or "abSE" (10a + b seconds).
std::optional<int16_t> pause_seconds(std::string_view four);
// The value-format word after "nDGT", "SCLn", "SC+n", "SC-n", "SC0n",
// "DMLn"... or "MODn", starting from `old`; nothing for any other word.
std::optional<int32_t> value_format(std::string_view four, int32_t old);

// The thinning of "THNc": 0 only lists the display, 1 to 9 as they stand,
// A to K 16, 32, ... 16384; nothing for any other character.
std::optional<int16_t> thinning(char c);
// The pending colour of "CLRc": 1 to 9, 0 gives 10, letters 11 upward, at
// most 35.
std::optional<int32_t> colour_number(char c);
// The background colour of "BKGc", -1 to -16 (0 gives -1).
std::optional<int16_t> background_colour(char c);

// The shear layer of "abKM" in metres: bottom 1000a, top 1000b (500 when b
// is 0).
struct ShearLayerWord {
    int32_t bottom = 0, top = 0;
};
std::optional<ShearLayerWord> shear_layer(std::string_view four);

} // namespace nimbo::flags

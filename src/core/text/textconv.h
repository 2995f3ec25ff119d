// Text and number conversions: level and command codes split into
// characters and values, upper-casing, fixed-width items and words of a
// line. Typed latitudes and longitudes are core/nav/coordtext.h's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {
// The shared 90-character work line in which texts are built and handed on,
// for example typed positions on their way to IN2RL.
extern C90 TXTBUF;
} // namespace nimbo

// A numeric level code as a number (" 850" is 850); 9.9E31 unless the code
// begins with a blank or a digit.
void FLPLVL(const nimbo::C4& code, float& value);

// Split codes into characters and values: digits 0-9 give 0-9, capital
// letters 11-36 (CCHSUB, CCHSUB10) or 10-35 (ICHSUB, CCHSUB8), anything
// else 9999. CCHSUB8 left-justifies the word first.
void CCHSUB(const nimbo::C4& code, nimbo::C4& chars, std::span<int16_t, 4> values);
void ICHSUB(const nimbo::C4& code, nimbo::C4& chars, std::span<int16_t, 4> values);
void CCHSUB8(const nimbo::C8& word, nimbo::C8& chars, std::span<int16_t, 8> values);
// The program does not call it: its tests do.
void CCHSUB10(const nimbo::C10& word, nimbo::C10& chars, std::span<int16_t, 10> values);

// Upper-cases the first n characters of the text.
void UPRCS1(std::span<char> text, int32_t n);
template <std::size_t N> void UPRCS1(nimbo::FixedText<N>& text, int32_t n) {
    UPRCS1(std::span<char>(text.c), n);
}
// Upper-cases the first n texts of the list.
template <std::size_t N> void UPRCAS(nimbo::FixedText<N>* texts, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        texts[i] = texts[i].upper();
}

// Splits the first `length` characters of the line into `count` items of
// `width` characters separated by commas; items[(k-1)*width ...] is item k.
// Status '0' right count, '1' an item too long, '2' too few, '3' too many,
// '4' too few and too long, '5' too many and too long; any status but '0'
// is reported through PARSERR.
void PARSE1(std::string_view line, int32_t length, int16_t count, int16_t width,
            std::span<char> items, char& status);
// Reports a PARSE1 status with the line on the message rows.
void PARSERR(char status, std::string_view line);

// The next word of the text from `start` (1-based): start becomes its first
// character and end its last. Flag 0 when a blank follows it, 1 when it is
// the last word, 2 when no word is left. The text is upper-cased in place.
void SUBSTR(std::span<char> text, int16_t& start, int16_t& end, int16_t& flag);

// 1-based position of the code in the first `count` entries of the table,
// 0 when absent.
// The program does not call it: its tests do.
int32_t IDICTL(const nimbo::C2& code, const nimbo::C2* table, int32_t count);

// Compares the first n characters of the name held in a navigation word
// (the four characters packed in the bytes of the real, as the grid files
// keep a projection name, blank-padded to 10) with the name padded with
// blanks: -1, 0 or 1.
// The program does not call it: its tests do.
int32_t STRNCMP(float value, std::string_view name, int32_t n);

// The token reader of the front bulletins: lines split into words of 12
// characters, and the numbers those words hold.
#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {
using FrontToken = FixedText<12>;
} // namespace nimbo

// Splits a line (its first 256 characters) into at most `max_tokens` tokens
// of 12 characters. Blanks separate tokens and a semicolon ends the line; a
// comma or "=" ends the token and marks the token before it with a leading
// "="; a double quote (the rest of the line) and a brace (up to its matching
// brace, or the end of the line) make a group, cut into tokens of 12
// characters after the other tokens, its first character a double quote. A
// token that is the single letter X becomes ":".
void MCTOKN(std::string_view text, int32_t max_tokens, int32_t& count,
            std::span<nimbo::FrontToken> tokens);
// The next token of the open bulletin file (FRNTOK holds the line's tokens
// between calls): a new line is read when none is left, 90 characters of
// it, its characters outside codes 32 to 127 made blanks. A line without
// tokens gives the end-of-line token (a carriage return, code 13). At the
// end of the file FRNTOK.eof is set and the token is blank.
void CWORD(std::istream& unit, nimbo::FrontToken& token);
// The whole value of the first n characters (at most 32) of a token; 0 when
// they are not a number (see nimbo::token_number).
int32_t IFTOK(std::string_view token, int32_t n);
// Rounds to the nearest whole number, halves away from zero.
// The program does not call it: its tests do.
int32_t IROUND(float value);
// Year modulo 100 times 1000 plus the day of the year; 0 for a day outside
// 1 to 31 or a month outside 1 to 12. Years divisible by 4 (modulo 100)
// have a leap day from March on.
// The program does not call it: its tests do.
int32_t IDMYYD(int32_t day, int32_t month, int32_t year);

namespace nimbo {

// The value of the first n characters (at most 32) of a token: leading
// blanks, a sign, digits with at most one decimal point and an exponent (E
// or D, a sign, one or two digits), up to a blank. 0 for a token that
// begins with "$", holds ":" or "/" in its first 16 characters, is a lone
// ".", "+" or "-", holds any other character, or whose value exceeds
// 1,000,000,000, mantissa 2,147,483,647 or power of ten -30 to 30.
double token_number(std::string_view token, int32_t n);
// The real value of a token, as token_number gives it.
float real_token(std::string_view token, int32_t n);
// Every character outside codes 32 to 127 made a blank.
std::string clean_characters(std::string_view text);
// Forgets the tokens of the line in hand (the file was rewound or another
// opened).
void reset_front_tokens();

} // namespace nimbo

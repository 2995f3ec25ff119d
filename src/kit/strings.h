// The kit's text operations: numbers from text, justification and
// upper-casing of fixed-length texts in place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Reads the whole text (blanks around it allowed) as a decimal number, as
// "35", "-97.5", "+.5" or "1.5E3". An empty, invalid or non-finite text
// gives 0; `ok` (when given) tells which.
float IStringToReal(std::string_view text, bool* ok = nullptr);
// The same for a whole number in the range of a 32-bit integer.
int32_t IStringToInteger(std::string_view text, bool* ok = nullptr);

// Justifies the text within its length: 'L' left, 'R' right, 'C' centred
// (upper- or lower-case letter); any other letter leaves it as it is.
void IJustifyString(std::span<char> text, char how);

// Upper-cases the letters a-z of the text in place.
void IUpperCase(std::span<char> text);

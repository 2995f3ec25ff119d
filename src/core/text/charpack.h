// Characters packed into integers, and the sorts of the directory lists.
//
// A four-character word is an int32 whose bytes, lowest address first, are
// the characters in reading order; an eight-character word is an int64 (two
// such int32). The byte order is that of memory, so words written to a file
// and read back keep their characters.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

// The four bytes of the word as characters.
// The program does not call it: its tests do.
void INT2CHAR4(int32_t word, nimbo::C4& text);
// The eight bytes of the word; a tail of NULs (with any blanks before it)
// becomes blanks, so an all-NUL word gives a blank text.
// The program does not call it: its tests do.
void INT2CHAR8(int64_t word, nimbo::C8& text);
// Two blanks, then the eight bytes as INT2CHAR8 gives them.
// The program does not call it: its tests do.
void INT2CHAR10(int64_t word, nimbo::C10& text);
// The eight characters as the bytes of the word.
// The program does not call it: its tests do.
void CHAR2INT8(const nimbo::C8& text, int64_t& word);

// Ascending sorts in place; a count of 1 or less leaves the list alone.
// Words compare character by character as unsigned codes, the first
// character first. With mode 'C' a blank sorts below every other character
// (blanks count as NULs while sorting), and any NUL in an entry comes back
// as a blank.
void ORDER2(int16_t* list, int16_t count);
void ORDER4(int32_t* list, int16_t count, char mode);
void ORDER8(int64_t* list, int32_t count, char mode);

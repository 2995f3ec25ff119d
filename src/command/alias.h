// Aliases: command words that stand for a sequence of command words,
// defined in DATA\ALIAS.DAT (shipped) and USER\ALIAS.USR (the user's).
//
// A line of either file is NAME=definition, split at its last "=": the
// name is its first ten characters as written (so only upper-case names
// match the upper-cased command words), the definition is cut like a
// command line and upper-cased, at most 49 words. Lines beginning "#" or a
// blank, and lines without "=", are skipped. DATA\ALIAS.DAT is read first
// and a name defined twice keeps its first definition; without
// DATA\ALIAS.DAT no alias applies.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

// Replaces the alias words of one group (slots 1 to count_in of the lists)
// by their definitions, from the last word to the first; a definition's
// own words are looked at again, except an alias inside its own
// expansion, which stays (with one message for the group). A replacement
// that would grow the group past `capacity` slots is not made. count_out:
// the slots afterwards. The table is kept between calls and read again
// when either file changed.
void ALIAS(std::span<nimbo::C10> words, std::span<char> delims, int32_t capacity, int32_t count_in,
           int32_t& count_out);

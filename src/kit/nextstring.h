// The kit's word extraction: the next blank-delimited word of a text.
#pragma once

#include <span>

// Takes the first blank-delimited word out of `text` into `word` (cut to the
// word's length, blank-padded) and blanks it in `text`. A text without a
// word gives a blank word.
void INextString(std::span<char> text, std::span<char> word);

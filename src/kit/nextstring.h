// The kit's word extraction: the next blank-delimited word of a text.
#pragma once

#include <span>

// Takes the first blank-delimited word out of `text` into `word` (cut to the
// word's length, blank-padded) and blanks it in `text`. A text without a
// word gives a blank word.
void INextString(std::span<char> text, std::span<char> word);

// Takes the next number out of `text`: the first blank-delimited word that
// reads whole as a decimal number (IStringToReal) is blanked and its value
// put in `value`. Words that are no numbers stay. False, with `value`
// unchanged, when the text holds no number.
bool INextReal(std::span<char> text, float& value);

// Text rows of the current panel, message lines, the row counter and the
// pause that counts down in them. Every row written is copied to the run
// log.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/format/fixed_text.h"

// Writes the text (cut to 78 characters, 74 while NARFLG is set) into text
// row `row` and to the log.
void WTVLMLN(int32_t row, std::string_view text);
// Sets the text row counter to n + 1.
void BLVLMLN(int32_t n);
// Composes a message line into `message`, draws it in row + 1 and the log,
// then pauses or waits as the mode says (headless: never blocks).
void WTVLMMSG(nimbo::C78& message, std::string_view text, int16_t row, int32_t mode);
// Shows the display mode and resolution for three seconds.
void LSTDSRS();
// Pauses n seconds (0 to 10, or 100 and more) with a countdown line in the
// text rows each second; 11 to 99 return at once; a negative n pauses
// silently through TWAIT2.
void TWAIT(int16_t n);

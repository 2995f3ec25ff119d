// Text rows of the current panel, message lines, the row counter and the
// pause that counts down in them. Every row written is copied to the run
// log. The rows are drawn through a table whose contents the shell wires
// (the graphics layer's GRFTXT, shell/wiring.cpp); a table without a painter
// sends them to the run log only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {

struct TextRowRoutes {
    // Draws the first `length` characters of the text in text row `row` and
    // copies them to the run log (a and b are not used).
    std::function<void(int32_t row, int32_t a, int32_t b, std::string_view text, int32_t length)>
        grftxt;

    // The program's own routines (defined by the shell).
    static TextRowRoutes standard();
};

// The table in use.
TextRowRoutes& text_row_routes();

} // namespace nimbo

// Writes the text (cut to 78 characters, 74 while NARFLG is set) into text
// row `row` and to the log.
void WTVLMLN(int32_t row, std::string_view text);
// Sets the text row counter to n + 1.
void BLVLMLN(int32_t n);
// Composes a message line into `message`, draws it in row + 1 and the log,
// then pauses or waits as the mode says (headless: never blocks).
void WTVLMMSG(nimbo::C78& message, std::string_view text, int16_t row, int32_t mode);
// Pauses n seconds (0 to 10, or 100 and more) with a countdown line in the
// text rows each second; 11 to 99 return at once; a negative n pauses
// silently through TWAIT2.
void TWAIT(int16_t n);

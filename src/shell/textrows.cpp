/*
 * Trims text to the panel's row width and draws it through GRFTXT; WTVLMMSG also keeps the message
 * for its caller.
 */
#include "shell/textrows.h"

#include <algorithm>
#include <string>

#include "graphics/grftxt.h"
#include "shell/records.h"

// Provisional forms; the text band layer replaces them.
void WTVLMLN(int32_t row, std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    // The cut comes after trimming, so trailing blanks do not count towards the limit.
    n = std::min<std::size_t>(n, nimbo::NARFLG ? 74 : 78);
    GRFTXT(row, 1, 2, text, static_cast<int32_t>(n));
}

void BLVLMLN(int32_t n) { nimbo::PNLBLK.row_counter = n + 1; }

void WTVLMMSG(nimbo::C78& message, std::string_view text, int16_t row, int32_t mode) {
    nimbo::DIRBLK.open_request = false;
    message.clear();
    std::string t(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // A blank text leaves the message cleared, and an empty row is written.
    if (!t.empty()) message.assign(t);
    WTVLMLN(row + 1, message.view());
}

void LSTDSRS() {}

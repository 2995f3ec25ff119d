/*
 * Turns an hour word into a signed number and a kind: 0 for the four named words and the F form, 1
 * for bare or minus-signed digits, 999 when the word does not read. Words of up to four characters
 * take the fixed-width scan, longer ones a stricter digits-only path. Callers must test the kind
 * before using the hour.
 */
#include "command/followup.h"

#include <string_view>

#include "core/text/textconv.h"

using namespace nimbo;

void INTFHR(const C10& word, int16_t& hour, int16_t& kind) {
    kind = 999;
    const C4 four(word.view().substr(0, 4));
    if (four == "ANAL")
        hour = -1;
    else if (four == "INIT")
        hour = 0;
    else if (four == "GUES")
        hour = -3;
    else if (four == "GES6")
        hour = -6;
    if (four == "ANAL" || four == "INIT" || four == "GUES" || four == "GES6") {
        kind = 0;
        return;
    }
    C4 chars;
    int16_t values[4];
    CCHSUB(four, chars, values);
    int start = -1, chosen = 999;
    for (int i = 0; i < 4 && start < 0; ++i) {
        const char c = chars[i];
        if (values[i] <= 9) {
            start = i;
            chosen = 1;
        } else if (i == 3) {
            return;
        } else if (c == '-') {
            // Starting on the sign itself lets the second loop see it: "-12" gives -12, kind 1.
            start = i;
            chosen = 1;
        } else if (c == 'F') {
            start = i + 1;
            chosen = 0;
        } else if (c != ' ') {
            return;
        }
    }
    if (start < 0) return;
    int sign = 1, number = 0;
    for (int i = start; i < 4; ++i) {
        const char c = chars[i];
        if (c == '-') {
            sign = -1;
        } else if (c == ' ') {
            continue;
        } else if (values[i] <= 9) {
            number = 10 * number + values[i];
            // Stored before the rest is checked, so a word refused at a later character leaves its
            // partial number here with kind 999.
            hour = static_cast<int16_t>(number);
        } else {
            return;
        }
    }
    hour = static_cast<int16_t>(sign * number);
    kind = static_cast<int16_t>(chosen);
}

void nimbo::hour_word(const C10& word, int16_t& hour, int16_t& kind) {
    const std::string_view w = word.view().substr(0, word.len_trim());
    if (w.size() <= 4) {
        INTFHR(word, hour, kind);
        return;
    }
    kind = 999;
    const bool f_form = w[0] == 'F';
    const std::string_view digits = w.substr(f_form ? 1 : (w[0] == '-' ? 1 : 0));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return;
    int32_t n = 0;
    for (const char c : digits) {
        n = 10 * n + (c - '0');
        // Checked at each digit, so neither n nor the int16_t hour can overflow.
        if (n > 32767) return;
    }
    hour = static_cast<int16_t>(w[0] == '-' ? -n : n);
    kind = f_form ? 0 : 1;
}

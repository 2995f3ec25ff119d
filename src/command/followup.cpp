#include "command/followup.h"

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
            hour = static_cast<int16_t>(number);
        } else {
            return;
        }
    }
    hour = static_cast<int16_t>(sign * number);
    kind = static_cast<int16_t>(chosen);
}

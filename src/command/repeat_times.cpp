/*
 * Changes one field of the shared RPTTIM from a word or a prompted answer, then shows all three
 * times, even when nothing was stored.
 */
#include "command/repeat_times.h"

#include <cstdio>
#include <string>

#include "core/console/followup.h"
#include "core/console/textrows.h"
#include "core/text/strings.h"
#include "core/text/textconv.h"
#include "kit/record_resets.h"

using namespace nimbo;

namespace nimbo {
NIMBO_RECORD(RepeatTimes, RPTTIM);
} // namespace nimbo

void nimbo::set_repeat_time(const WordList& l, int32_t which) {
    static constexpr const char* prompts[] = {
        "Input repeat time parameter (BEGIN)                       or [Q] to quit->",
        "Input repeat time parameter (END)                       or [Q] to quit->",
        "Input repeat time parameter (DELTA)                       or [Q] to quit->",
    };
    C80 value(l.words[1].view());
    if (value.blank()) {
        C78 message(prompts[which]);
        WTVLMMSG(message, "", 0, 0);
        nimbo::FollowupStatus st;
        GETCOMMAND(value, st);
        nimbo::ignore_status(st); // an answer is always read
        value = value.left_justified();
    }
    // A blank answer, or text starting with Q, keeps the stored time.
    if (!value.blank() && value[0] != 'Q') {
        std::string digits;
        // Blanks within the first four characters drop out, so "1 2" reads as 12; four digits at
        // most fit int16_t.
        for (std::size_t i = 0; i < 4; ++i)
            if (value[i] != ' ') digits += value[i];
        int32_t v = 0;
        nimbo::TextStatus st;
        ST_INTG(digits, v, st);
        if (st == nimbo::kNoFailure) {
            // Same order as the prompts, because `which` (0 to 2) indexes both.
            int16_t* times[] = {&RPTTIM.begin, &RPTTIM.end, &RPTTIM.delta};
            *times[which] = static_cast<int16_t>(v);
        }
    }
    char text[32];
    // Three columns each: the defaults 0, 48, 12 give "  0 48 12".
    std::snprintf(text, sizeof text, "%3d%3d%3d", RPTTIM.begin, RPTTIM.end, RPTTIM.delta);
    TXTBUF = C90(text);
    C78 message("Repeat times (begin, end, delta):");
    WTVLMMSG(message, TXTBUF.view(), 0, 1);
}

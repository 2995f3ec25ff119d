#include "command/followup.h"

#include <deque>
#include <string>

#include "core/text/textconv.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/kit.h"
#include "kit/runlog.h"
#include "shell/records.h"

using namespace nimbo;

namespace {

std::deque<std::string>& script() {
    static std::deque<std::string> answers;
    return answers;
}

// True when nobody can answer: no display, or an unattended run.
bool nobody_there() {
    return is_headless() || AUTFLG;
}

} // namespace

void nimbo::script_followup_answer(std::string_view answer) {
    script().emplace_back(answer);
}
void nimbo::clear_followup_script() {
    script().clear();
}

void GETCOMMAND(C80& answer, int32_t& status) {
    answer.clear();
    runlog::line(" ** BEGIN LOOP TO PROCESS GetCommand COMMANDS  ");
    if (!script().empty()) {
        answer = C80(script().front());
        script().pop_front();
    } else if (!nobody_there()) {
        for (;;) {
            int32_t kind = 0;
            EventMessage m;
            WMessage(kind, m);
            if (kind == kEventCloseRequest) break; // the window is going away
            if (kind != kEventButton) continue;
            if (m.win == kCommandPane && m.value1 == kGoButton) {
                // The window's command field, unless the text was put here.
                answer = COMMAND_FIELD.blank() ? C80(field_text(kCommandPane, kCommandField))
                                               : COMMAND_FIELD;
                break;
            }
            COMMAND_FIELD.clear(); // any other button clears the typed text
            put_field_text(kCommandPane, kCommandField, "");
        }
        COMMAND_FIELD.clear();
        put_field_text(kCommandPane, kCommandField, "");
    }
    runlog::line("String = " + answer.str());
    status = 0;
}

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

/*
 * Supplies one further answer to a waiting routine. GETCOMMAND looks first at the queue of
 * scripted answers, then, if somebody can answer, runs its own event loop until GO or a close
 * request; otherwise the answer stays blank. Apart from this, a single slot holds a typed line
 * that one routine hands on for another to take.
 */
#include "core/console/followup.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <utility>

#include "core/state/run_flags.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/kit.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"

using namespace nimbo;

namespace {

std::deque<std::string>& script() {
    static std::deque<std::string> answers;
    return answers;
}

constexpr std::array<const char*, 12> kQuitWords = {"QUIT", "STOP", "Q", "S", "   Q", "   S",
                                                    "EXIT", "END",  "E", "X", "   E", "   X"};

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

namespace {

std::optional<std::string>& handed_on_line() {
    static std::optional<std::string> line;
    return line;
}

} // namespace

void nimbo::hand_on_typed_line(std::string_view line) {
    handed_on_line() = std::string(line);
}

std::optional<std::string> nimbo::take_handed_on_line() {
    // The exchange empties the slot as it reads it, so a line cannot be taken twice.
    return std::exchange(handed_on_line(), std::nullopt);
}

bool nimbo::is_typed_quit(std::string_view line) {
    // The whole ten-character head has to match, so a quit word followed by more text, such as
    // "QUIT NOW", does not count.
    const C10 head(line.substr(0, 10));
    return std::any_of(kQuitWords.begin(), kQuitWords.end(),
                       [&](const char* w) { return head == C10(w); });
}

NIMBO_RECORD_RESET(followup_script, nimbo::clear_followup_script(), handed_on_line().reset());

void GETCOMMAND(C80& answer, nimbo::FollowupStatus& status) {
    answer.clear();
    runlog::line(" ** BEGIN LOOP TO PROCESS GetCommand COMMANDS  ");
    // A scripted answer goes before the window, even when a display is there, and is used up by
    // the call.
    if (!script().empty()) {
        answer = C80(script().front());
        script().pop_front();
    } else if (!nobody_there()) {
        for (;;) {
            int32_t kind = 0;
            EventMessage m;
            WMessage(kind, m);
            if (kind == kEventCloseRequest) break; // the window is going away
            // Events other than buttons are dropped while this loop runs.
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
        // Reached after GO and after a close request alike, so no typed text is left over for the
        // next call; on a close request the answer is still blank.
        COMMAND_FIELD.clear();
        put_field_text(kCommandPane, kCommandField, "");
    }
    runlog::line("String = " + answer.str());
    status = nimbo::kNoFailure;
}

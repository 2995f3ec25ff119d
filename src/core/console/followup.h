// Follow-up input.
//
// GETCOMMAND takes one more answer from the user: on a real window it waits
// for GO in the command pane and returns the command field. With no person
// there (headless, automatic mode) it never waits: it returns the next
// scripted answer (tests) or a blank one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "kit/main_window.h"

namespace nimbo {

// Identifiers of the command pane (the kit's main window owns them).
inline constexpr int32_t kCommandPane = kPaneDialog;
inline constexpr int32_t kCommandField = kPaneField;
inline constexpr int32_t kGoButton = kPaneGo;
inline constexpr int32_t kStopButton = kPaneStop;

// The command field's text (the window writes it; GETCOMMAND reads and
// clears it).
extern C80 COMMAND_FIELD;

// Queues an answer for the next headless GETCOMMAND (tests).
void script_followup_answer(std::string_view answer);
void clear_followup_script();

// A command line typed where a routine waited for its own answer (the
// continue or stop of a listing's page), which the routine took as the end
// of its wait and handed on: the window runs it as typed once the routine
// is done. Only the last one handed on is kept.
void hand_on_typed_line(std::string_view line);
// The line handed on, once; none when there is none.
std::optional<std::string> take_handed_on_line();

// Compares the first ten characters of an upper-cased typed line with the
// quit words (QUIT, STOP, Q, S, EXIT, END, E, X).
bool is_typed_quit(std::string_view line);

} // namespace nimbo

// The next answer, 80 characters; status is always 0.
void GETCOMMAND(nimbo::C80& answer, nimbo::FollowupStatus& status);

// Follow-up input.
//
// GETCOMMAND takes one more answer from the user: on a real window it waits
// for GO in the command pane and returns the command field. With no person
// there (headless, automatic mode) it never waits: it returns the next
// scripted answer (tests) or a blank one.
#pragma once

#include <cstdint>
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

} // namespace nimbo

// The next answer, 80 characters; status is always 0.
void GETCOMMAND(nimbo::C80& answer, nimbo::Status& status);

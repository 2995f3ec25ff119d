// Message boxes. On a real window a modal box; headless the box is written
// to the run log as "title: text" and answered at once: by the next answer a
// test script queued, else by its default (a Yes/No box answers No).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace nimbo {

// Button sets of WMessageBox.
enum MessageButtons : int32_t {
    kButtonsOk = 0,
    kButtonsYesNo = 1,
    kButtonsYesNoCancel = 2,
    kButtonsOkCancel = 3,
    kButtonsRetryCancel = 4,
};
// Icons of WMessageBox.
enum MessageIcon : int32_t {
    kIconNone = 0,
    kIconInformation = 1,
    kIconQuestion = 2,
    kIconExclamation = 3,
    kIconStop = 4,
};
// Answers: the first button (OK, Yes, Retry) is 1, the second (No, Cancel)
// 2, the third (Cancel of Yes/No/Cancel) 3.
enum MessageAnswer : int32_t {
    kAnswerFirst = 1,
    kAnswerSecond = 2,
    kAnswerThird = 3,
};

// Queues an answer for the next headless message box (tests).
void script_message_box_answer(int32_t answer);
// Drops queued answers and forgets the last one.
void clear_message_box_script();
// The answer of the last message box (0 before the first).
int32_t last_message_box_answer();
// Records how the last chooser ended for InfoScreen: 1 confirmed, 2 not.
void note_chooser_answer(bool confirmed);

// Hears the text (on one line) of every error box: one with an exclamation
// or stop icon, or a title holding "Error". An unattended run keeps them as
// the reasons of a failed line; an empty listener hears nothing.
void listen_to_error_boxes(std::function<void(std::string_view)> listener);

} // namespace nimbo

// Shows a message box and returns the answer. `default_button` (1-based) is
// the button that Enter presses; a carriage return in the text starts a new
// line.
int32_t WMessageBox(int32_t buttons, int32_t icon, int32_t default_button, std::string_view text,
                    std::string_view title);
// The kit's screen information. Item 4: how the last message box or
// chooser (colour, directory, file) was left: 1 for its first button (OK,
// Yes) or a confirmed choice, 2 or 3 otherwise, 0 before the first. Any
// other item is 0.
int32_t InfoScreen(int32_t item);

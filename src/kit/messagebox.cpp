/*
 * Answers message boxes from a queue or a default when headless, and through the face's route
 * otherwise. WMessageBox logs the box and tells the error listener before it asks for the answer,
 * so both are done before a modal box waits for the user. The answer is kept in one value that
 * choosers also set through note_chooser_answer, so InfoScreen(4) tells of whichever came last.
 */
#include "kit/messagebox.h"

#include <QString>
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "kit/face.h"
#include "kit/kit.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"

namespace nimbo {
namespace {

std::deque<int32_t>& script() {
    static std::deque<int32_t> q;
    return q;
}

int32_t& last_answer() {
    static int32_t a = 0;
    return a;
}

// Set once as the program starts: needs no reset.
std::function<void(std::string_view)>& error_listener() {
    static std::function<void(std::string_view)> l;
    return l;
}

bool is_error_box(int32_t icon, std::string_view title) {
    return icon == kIconExclamation || icon == kIconStop ||
           QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()))
               .contains(QLatin1String("error"), Qt::CaseInsensitive);
}

int32_t button_count(int32_t buttons) {
    switch (buttons) {
    case kButtonsYesNo:
    case kButtonsOkCancel:
    case kButtonsRetryCancel:
        return 2;
    case kButtonsYesNoCancel:
        return 3;
    default:
        return 1;
    }
}

// The text without its trailing blanks and NULs.
std::string trimmed(std::string_view s) {
    // The blank set needs its length 2, or the view would end at the NUL. For a text of blanks
    // alone find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty string.
    return std::string(s.substr(0, s.find_last_not_of(std::string_view(" \0", 2)) + 1));
}

// One log line: line breaks of the text become blanks.
std::string log_text(std::string_view title, std::string_view text) {
    std::string t = trimmed(text);
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    return trimmed(title) + ": " + t;
}

int32_t headless_answer(int32_t buttons, int32_t default_button) {
    const int32_t count = button_count(buttons);
    if (!script().empty()) {
        const int32_t a = script().front();
        script().pop_front();
        // A queued answer is fitted to the box: 3 for a Yes/No box becomes 2.
        return std::clamp(a, 1, count);
    }
    // Boxes with a No ignore default_button, so an unattended run never says Yes unless an answer
    // was queued. The others take the default, with 0 raised to 1.
    if (buttons == kButtonsYesNo || buttons == kButtonsYesNoCancel) return kAnswerSecond;
    return std::clamp(default_button, 1, count);
}

int32_t window_answer(int32_t buttons, int32_t icon, int32_t default_button, std::string_view text,
                      std::string_view title) {
    QString body = QString::fromStdString(trimmed(text));
    // The pairs go first; otherwise "\r\n" would turn into two line breaks.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return face::routes().message_box(buttons, icon, default_button, body,
                                      QString::fromStdString(trimmed(title)));
}

} // namespace

void script_message_box_answer(int32_t answer) {
    script().push_back(answer);
}
void clear_message_box_script() {
    script().clear();
    last_answer() = 0;
}
NIMBO_RECORD_RESET(message_box_script, clear_message_box_script());
int32_t last_message_box_answer() {
    return last_answer();
}
void note_chooser_answer(bool confirmed) {
    last_answer() = confirmed ? kAnswerFirst : kAnswerSecond;
}
void listen_to_error_boxes(std::function<void(std::string_view)> listener) {
    error_listener() = std::move(listener);
}

} // namespace nimbo

int32_t WMessageBox(int32_t buttons, int32_t icon, int32_t default_button, std::string_view text,
                    std::string_view title) {
    using namespace nimbo;
    runlog::line(log_text(title, text));
    // Calling an empty std::function throws, so the listener is tested first.
    if (error_listener() && is_error_box(icon, title)) {
        const std::string logged = log_text("", text);
        // The view points into `logged`, so a listener must copy what it wants to keep after it
        // returns.
        error_listener()(std::string_view(logged).substr(2)); // without ": "
    }
    const int32_t answer = is_headless()
                               ? headless_answer(buttons, default_button)
                               : window_answer(buttons, icon, default_button, text, title);
    last_answer() = answer;
    return answer;
}

int32_t InfoScreen(int32_t item) {
    return item == 4 ? nimbo::last_message_box_answer() : 0;
}

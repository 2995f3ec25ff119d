/*
 * Each chooser logs its opening, gets an answer from the script queue when headless or from the
 * face's routes otherwise, and passes on whether one was confirmed. The caller's value changes
 * only on a confirmed answer.
 */
#include "kit/choosers.h"

#include <QString>
#include <deque>

#include "kit/face.h"
#include "kit/kit.h"
#include "kit/messagebox.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"

namespace nimbo {
namespace {

struct Script {
    // An empty entry is a queued cancel, so it uses up one opening.
    std::deque<std::optional<int32_t>> colours;
    std::deque<std::string> directories;
};

Script& script() {
    static Script s;
    return s;
}

// Takes the oldest answer off the queue; an empty queue gives nullopt instead of an error.
template <typename T> std::optional<T> take(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}

} // namespace

void script_colour_choice(std::optional<int32_t> rgb) {
    script().colours.push_back(rgb);
}

void script_directory_choice(std::string directory) {
    script().directories.push_back(std::move(directory));
}

void clear_chooser_script() {
    script() = Script{};
}
NIMBO_RECORD_RESET(chooser_script, clear_chooser_script());

} // namespace nimbo

namespace {

std::optional<int32_t> colour_choice(int32_t rgb) {
    using namespace nimbo;
    // take wraps an optional in another, and value_or flattens them. With none and 255 queued, the
    // first opening cancels, the second gives 255 and the third, finding nothing, cancels.
    if (is_headless()) return take(script().colours).value_or(std::nullopt);
    return face::routes().choose_colour(rgb);
}

std::string directory_choice(const std::string& directory, std::string_view title) {
    using namespace nimbo;
    if (is_headless()) return take(script().directories).value_or(std::string());
    return face::routes()
        .choose_directory(QString::fromStdString(directory),
                          QString::fromStdString(std::string(title)))
        .toStdString();
}

} // namespace

bool WSelectColour(int32_t& rgb) {
    nimbo::runlog::line("COLOUR DIALOG");
    const std::optional<int32_t> chosen = colour_choice(rgb);
    if (chosen) rgb = *chosen;
    nimbo::note_chooser_answer(chosen.has_value());
    return chosen.has_value();
}

bool WSelectDir(int32_t, std::string& directory, std::string_view title) {
    nimbo::runlog::line("DIRECTORY DIALOG " + std::string(title));
    const std::string chosen = directory_choice(directory, title);
    // An empty path stands for a cancel, in the script and from the face alike.
    if (!chosen.empty()) directory = chosen;
    nimbo::note_chooser_answer(!chosen.empty());
    return !chosen.empty();
}

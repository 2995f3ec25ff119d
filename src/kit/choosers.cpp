#include "kit/choosers.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QString>
#include <deque>

#include "kit/kit.h"
#include "kit/runlog.h"

namespace nimbo {
namespace {

struct Script {
    std::deque<std::optional<int32_t>> colours;
    std::deque<std::string> directories;
};

Script& script() {
    static Script s;
    return s;
}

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

} // namespace nimbo

bool WSelectColour(int32_t& rgb) {
    using namespace nimbo;
    runlog::line("COLOUR DIALOG");
    if (is_headless()) {
        const std::optional<int32_t> chosen = take(script().colours).value_or(std::nullopt);
        if (chosen) rgb = *chosen;
        return chosen.has_value();
    }
    const QColor start(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
    const QColor c = QColorDialog::getColor(start, QApplication::activeWindow(), QString(),
                                            QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return false;
    rgb = c.red() + 256 * c.green() + 65536 * c.blue();
    return true;
}

bool WSelectDir(int32_t, std::string& directory, std::string_view title) {
    using namespace nimbo;
    runlog::line("DIRECTORY DIALOG " + std::string(title));
    if (is_headless()) {
        const std::string chosen = take(script().directories).value_or(std::string());
        if (chosen.empty()) return false;
        directory = chosen;
        return true;
    }
    const QString chosen = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(std::string(title)),
        QString::fromStdString(directory), QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return false;
    directory = chosen.toStdString();
    return true;
}

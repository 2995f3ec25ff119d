#include "kit/kit.h"

#include "kit/allocator.h"
#include "kit/face.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <clocale>
#include <cstdlib>

namespace nimbo {
namespace {

bool& forced() {
    // Set as the program starts: needs no reset.
    static bool f = false;
    return f;
}

// The Qt application takes the user's locale from the environment; the
// program reads and writes its numbers with a decimal point whatever that
// locale says (a comma there would cut "53.33" to 53 and write "20,48").
void numbers_the_c_way() {
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace

bool display_reachable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void kit_start(int& argc, char** argv, bool headless) {
    if (QCoreApplication::instance() || forced()) return;
    // Whole-window pictures of several MB come and go at every command
    // line, and the first picture fills tens of MB of fresh heap.
    start_program_heap();
    if (headless || !display_reachable()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        forced() = true;
    }
    // Headless, the kit needs no Qt application: it draws into images and
    // its text with its own font (kit/fonts.h), its events are its own
    // queue's and its waits return at once, so neither a window system nor
    // the window's module is loaded, and no event dispatcher is made.
    if (forced()) return;
    face::routes().make_application(argc, argv);
    numbers_the_c_way();
    if (!is_headless()) face::install();
}

bool is_headless() {
    if (forced()) return true;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

void set_headless(bool on) {
    forced() = on;
}

} // namespace nimbo

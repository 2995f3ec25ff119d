// The real face of the kit: Qt widgets made from the models of the main
// window, its menu and toolbar states, the status bar and the dialogs. The
// face follows the models at every event wait; the widgets' handlers only
// post events.
//
// The face and everything else that needs Qt Widgets (message boxes, file,
// colour and folder dialogs, the print dialog) lie in a module of their
// own (src/kit/face, built as nimbo_face.so beside the program), loaded
// when a real window starts: unattended runs never load the widget
// libraries.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QImage;
class QMainWindow;

namespace nimbo::face {

// What the module offers the kit.
struct Routes {
    // Creates the Qt application of a real window (a widget application);
    // argc and argv must outlive it.
    void (*make_application)(int& argc, char** argv);
    void (*install)();
    void (*refresh)();
    QMainWindow* (*widget)();
    // A modal message box: the button pressed, 1 to the count of `buttons`
    // (kit/messagebox.h), the last when closed without one.
    int32_t (*message_box)(int32_t buttons, int32_t icon, int32_t default_button,
                           const QString& text, const QString& title);
    // A colour (0xBBGGRR), or nothing when cancelled.
    std::optional<int32_t> (*choose_colour)(int32_t rgb);
    // A folder, empty when cancelled.
    QString (*choose_directory)(const QString& start, const QString& title);
    // A file to save or open, empty when cancelled.
    QString (*choose_file)(bool save, const QString& start, const QString& filter,
                           const QString& title);
    // Prints the picture through the print dialog; false when cancelled.
    bool (*print)(const QImage& picture);
};

// The module's routes, loaded on first use. A module that cannot be loaded
// ends the program with the reason: a real window cannot work without it.
const Routes& routes();

// Starts the face (kit_start does, with a display): from then on the
// kit's event waits bring the widgets up to date.
void install();
// Brings the widgets up to date at once (tests).
void refresh();
// The main window's widget, or null while none is shown (tests).
QMainWindow* widget();

} // namespace nimbo::face

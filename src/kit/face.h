// The real face of the kit: Qt widgets made from the models of the main
// window, its menu and toolbar states, the status bar and the dialogs. The
// face follows the models at every event wait; the widgets' handlers only
// post events.
#pragma once

class QMainWindow;

namespace nimbo::face {

// Starts the face (kit_start does, with a display): from then on the
// kit's event waits bring the widgets up to date.
void install();
// Brings the widgets up to date at once (tests).
void refresh();
// The main window's widget, or null while none is shown (tests).
QMainWindow* widget();

} // namespace nimbo::face

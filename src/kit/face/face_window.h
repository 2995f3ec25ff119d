// The main window's face (inside the window's module): the widgets follow
// the kit's models.
#pragma once

class QMainWindow;

namespace nimbo::face {

// Starts following the models at every event wait.
void install_face();
// Brings the widgets up to date at once.
void refresh_face();
// The main window's widget, or null while none is shown.
QMainWindow* main_widget();

} // namespace nimbo::face

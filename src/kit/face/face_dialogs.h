// The real face's dialogs (kit internals): Qt dialogs made from the dialog
// models and kept up to date with them. Widgets only change the models as
// the user does and post events; the program's own puts raise none.
#pragma once

#include <cstdint>

class QWidget;

namespace nimbo::face {

// Shows the dialogs the model shows and drops the others; `parent` is the
// main window, or null.
void follow_dialogs(QWidget* parent);
// Brings every shown dialog's widgets up to the model's values.
void sync_dialogs();
// Drops every dialog widget.
void close_dialogs();
// The widget of shown dialog `id`, or null.
QWidget* dialog_widget(int32_t id);

} // namespace nimbo::face

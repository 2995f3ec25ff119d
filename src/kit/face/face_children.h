// The real face's child windows (kit internals): a top-level window per
// child window of the model, its drawing area showing the kit window's
// picture and handing the user's mouse to the model, its pane beside it.
#pragma once

#include <cstdint>

class QImage;
class QWidget;

namespace nimbo::face {

// Builds the windows the model has open and drops the others; `parent` is
// the main window, or null; `dialog` gives the widget of a shown dialog
// (a child window belongs to the dialog it opened over).
void follow_children(QWidget* parent, QWidget* (*dialog)(int32_t id));
// The widget a child window keeps for its pane `dialog`, or null when no
// child window shows that dialog.
QWidget* pane_host(int32_t dialog);
// Drops every child window's widgets.
void close_children();
// Takes `fresh` as the picture `held` that a widget shows; false when it is
// the picture held already (nothing to repaint: an idle window must not
// paint in a loop).
bool hold_picture(QImage& held, const QImage& fresh);

} // namespace nimbo::face

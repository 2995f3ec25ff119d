// Where the face's own windows go (kit internals): each stays inside the
// room of its screen, its frame and title bar included once a window
// manager has framed it; the animation toolbar goes beside the main window
// (inside it, clear of the status bar, when the screen has no room beside
// it); a dialog taller or wider than the screen scrolls.
#pragma once

class QLayout;
class QWidget;

namespace nimbo::face {

// Keeps a top-level window's frame inside its screen's room while it is
// shown, framed and placed by the window manager, and again after it is
// un-maximised (shrunk where it is larger than the room); once it has
// stayed put for a moment it is left alone, so that where the user drags
// it, it stays.
void keep_on_screen(QWidget& window);

// Puts the toolbar window beside the main window: to its right with the
// top edges level, else to its left, below or above it; where none has
// room, over the top right corner of `inside` (the drawing pane), clear of
// the status bar. It follows the main window while the window manager
// places that, not after.
void place_beside(QWidget& tool, QWidget& main, QWidget* inside);

// Adds `body` (a dialog's fields) to `column` of `dialog`, inside a
// scrolling area when the dialog would not fit its screen, so that the
// buttons added after it stay in reach.
void add_scrolling_if_large(QWidget& dialog, QLayout& column, QWidget* body);

} // namespace nimbo::face

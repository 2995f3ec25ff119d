// Where the face's own windows go (kit internals): each stays inside the
// room of its screen, its frame and title bar included once a window
// manager has framed it; the animation toolbar goes inside the main
// window, over the drawing pane's bottom right corner off the pictures'
// colour keys; a dialog taller or
// wider than the screen scrolls.
#pragma once

#include <functional>
#include <vector>

class QLayout;
class QRect;
class QWidget;

namespace nimbo::face {

// Keeps a top-level window's frame inside its screen's room while it is
// shown, framed and placed by the window manager, and again after it is
// un-maximised (shrunk where it is larger than the room); once it has
// stayed put for a moment it is left alone, so that where the user drags
// it, it stays.
void keep_on_screen(QWidget& window);

// Puts the toolbar window over the bottom right corner of `inside` (the
// drawing pane): inside the main window, clear of the status bar and of
// the title rows at the top of every panel. It follows the main window
// while the window manager places that, moves with it after, and goes
// back to the corner whenever the main window is resized. It keeps off
// the rectangles (screen pixels) that `keep_clear` gives, the colour keys
// of the pictures: left of them.
using ClearRects = std::function<std::vector<QRect>()>;
void place_in_corner(QWidget& tool, QWidget& main, QWidget* inside, ClearRects keep_clear = {});
// The panels of `main` show new pictures: its toolbar, where it lies on
// what it keeps clear of, goes back to its corner.
void keep_off_keys(QWidget& main);

// Adds `body` (a dialog's fields) to `column` of `dialog`, inside a
// scrolling area when the dialog would not fit its screen, so that the
// buttons added after it stay in reach.
void add_scrolling_if_large(QWidget& dialog, QLayout& column, QWidget* body);

} // namespace nimbo::face

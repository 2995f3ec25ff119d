// Where the face's own windows go (kit internals): each stays inside the
// room of its screen, its frame and title bar included once a window
// manager has framed it; the animation toolbar goes over the drawing pane
// where the pictures leave it room, else beside the main window, else
// where it hides the least of them; a dialog taller or wider than the
// screen scrolls.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "kit/picture_boxes.h"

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

// What the toolbar window keeps clear of on the pictures (screen pixels):
// their colour keys, their title rows and colour strips, and their
// drawings; within the rows, strips and drawings, the ink each picture
// holds (its cells from the picture's top left corner on the screen).
struct KeepClear {
    std::vector<QRect> keys, rows, drawings;
    std::vector<std::pair<QPoint, InkCells>> ink;
    bool noted() const { return !rows.empty() || !drawings.empty(); }
};
using ClearRects = std::function<KeepClear()>;
// Puts the toolbar window where it hides nothing of the pictures, clear of
// the main window's status bar: inside `inside` (the drawing pane) where
// the pane has room for it off everything `keep_clear` gives, the place
// nearest its bottom right corner; else beside the main window, where the
// screen has room for it there; else over the pane where it covers no key
// and no ink of the title rows, colour strips and drawings (a blank part
// of them), else where it covers the least ink of the keys, title rows and
// strips, then of the drawings. Before a picture is noted it stands in the
// pane's bottom right corner, left of the colour keys. It follows the main
// window while the window manager places that, moves with it after
// (placed again where that would take it off the screen), and is placed
// again whenever the main window is resized, until the user moves it:
// where the user puts it, it stays, on the screen, wherever the main
// window goes.
void place_in_corner(QWidget& tool, QWidget& main, QWidget* inside, ClearRects keep_clear = {});
// The panels of `main` show new pictures: its toolbar, where it lies on
// what it keeps clear of and the user has not put it, is placed again.
void keep_off_keys(QWidget& main);

// Adds `body` (a dialog's fields) to `column` of `dialog`, inside a
// scrolling area when the dialog would not fit its screen, so that the
// buttons added after it stay in reach.
void add_scrolling_if_large(QWidget& dialog, QLayout& column, QWidget* body);

} // namespace nimbo::face

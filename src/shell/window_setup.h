// The window set of a run: the main window with its drawing panels, the
// toolbar's tooltips and start states, the switch between one and four
// panels, the panels' geometry and their blank pictures. Headless the
// drawing pane is the size of settings lines 101 and 102.
#pragma once

#include <cstdint>
#include <string>

namespace nimbo {

// The main window's title: " NIMBOSCAN  ", the version code, a blank and
// the release date.
std::string main_window_title();
// The main window and its drawing pane, panel 1, with the "Animation
// Control" child window at `child_x` (750 at start-up, 1000 when rebuilt);
// the seven animation buttons greyed. Headless a main window opened before
// (a test's own size) keeps its size.
void build_main_window(int32_t child_x = 750);
// The toolbar buttons' tooltips and start states: Open and the panel switch
// enabled, window 1 checked, the rest greyed (the window buttons enabled
// with four panels).
void set_toolbar_start_states();
// The overlay and erase buttons after a command line, a pane button or a
// Products entry: enabled while a data file is open, greyed as at start-up
// without one (a line refused for it).
void overlay_and_erase_buttons();
// The four panels "Window 1" to "Window 4" (untitled with the banner mode
// "NOBANNER"), panel 1 over 3 in the left half and 2 over 4 in the right,
// each cleared to the background; the four-panel switch set.
void build_four_panels();
// Closes the four panels and builds the main window again at its start-up
// size, one panel.
void rebuild_one_panel();
// Saves each panel's picture as the kept picture (DA.BMP, or DA1.BMP to
// DA4.BMP); the current window stays current.
void save_blank_pictures();
// Each panel fitted to its pane, cleared to the background, and the text
// rows, character columns and drawing extents of the current panel worked
// out from its size (a window resized or shown) by the graphics-area
// set-up, as for any picture of that size; the current window stays
// current. True when a panel's size changed.
bool panel_geometry();
// True when a panel's graphics area no longer has the size of its pane on
// the window: a resize that a long job (an animation's playback) took
// before the event loop saw it.
bool panels_off_their_panes();

} // namespace nimbo

// The window set of a run: the main window with its drawing panels, the
// toolbar's start states, the four-panel layout and the panels' blank
// pictures. For now the panels are the kit's own windows (headless), at the
// size the settings give (lines 101 and 102).
#pragma once

namespace nimbo {

// The main window and its drawing pane, panel 1, at the settings' size
// (a main window already open keeps its size); the seven animation buttons
// greyed.
void build_main_window();
// The toolbar buttons in their start states: Open and the panel switch
// enabled, window 1 checked, the rest greyed.
void set_toolbar_start_states();
// The four panels "Window 1" to "Window 4", each a quarter of the drawing
// pane, cleared to the background; the four-panel switch set.
void build_four_panels();
// Saves each panel's picture as the kept picture (DA.BMP, or DA1.BMP to
// DA4.BMP); the current window stays current.
void save_blank_pictures();

} // namespace nimbo

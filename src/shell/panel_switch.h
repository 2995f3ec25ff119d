// The switch between one and four drawing panels and the choice of the
// current panel, shared by the command pane's words, the toolbar and the
// flag words of a command line.
#pragma once

#include <cstdint>

namespace nimbo {

// The four panels built (nothing when they are up already): panel 1
// current, the graphics area set up, the map centred again, the colour
// bar, each panel's blank picture kept as DA1.BMP to DA4.BMP, and the
// panel buttons of the toolbar enabled with window 1 chosen.
void four_panel_layout();
// Back to one panel (nothing with one already): the main window rebuilt,
// the area set up and cleared, the status bar, the map centred again, the
// colour bar, DA.BMP kept, the Products menu rebuilt and the toolbar and
// menu states of the display mode.
void one_panel_layout();
// Panel k (1 to 4) made the current panel and drawing window, its button
// chosen; nothing in the one-panel layout or when k is current already.
void choose_panel(int32_t k);
// The map centred again on the current centre, so that its kept
// background is drawn anew at the panels' present size (with a data file
// open; nothing without one). A section on display is left for the plan
// view first: its background holds at the size it was drawn at only.
void recentre_map();
// The panels fitted to their panes after a resize (panel_geometry) and,
// where their size changed, the map centred again so that its kept
// background has the new size before any picture goes over it, with no
// pause to hold up the resize.
void follow_pane_size();
// follow_pane_size() where a panel no longer has its pane's size (a resize
// a long job took); true when they were fitted.
bool follow_resized_panes();

} // namespace nimbo

// The map centre, the picture's window and the displayed part of the grid.
//
// SETQCN is the single entry of every picture that shows a map: it settles
// the centre (STQCN1), draws the background and cuts the displayed part of
// the grid with its stride (SUBSET). Two requests have fixed meanings: a
// latitude of 999 asks for the centre kept in INITMAP.CRD, and 990 in all
// three values for the last accepted centre. A distance of 0.01 degree or
// less shows the whole grid.
#pragma once

#include <cstdint>

#include "maps/statuses.h"

// Clears the area (unless a file is being chosen from the menu), settles the
// centre and the window, clears again and fixes the displayed subset. The
// values and the status are left as they are.
void SETQCN(float flat, float flon, float blowup, nimbo::MapWindowStatus& status);

// Fits the map of a plan view again about the kept centre where the title
// rows of the line about to run (three a group) would take more of the
// panel than the kept map was fitted under (a four-panel quarter's line of
// two groups after one of one): the map then ends below them.
void fit_map_under_titles();

// Settles the centre (from the request, the last accepted centre,
// INITMAP.CRD, or a follow-up answer), the plot window and the window
// indices, draws the map background and keeps a plan view's centre in
// INITMAP.CRD. A follow-up answer that cannot be used changes nothing.
void STQCN1(float flat, float flon, float blowup);

// The displayed part of the grid and its stride: at most one point per two
// by two pixels of the panel; unless full resolution is on, at most 5000
// points or one per eight by eight pixels, whichever is more; an 8 by 8 block about a time-section point; a cross section's
// span. Writes SUBWIN, the thinned window of GRDHDR and WINBLK, NAVBLK's
// thinned copies and PNLBLK's plot window and keep area, and shows the
// stride on text row 2. A window that collapses when snapped to the stride
// changes nothing.
void SUBSET();

// The map background of a picture.
//
// Stand-ins until the map outlines are drawn: QCNMP1 draws nothing but
// records the map window that line, front, station and great-circle drawing
// subtract from their grid positions; DUMPMP starts a picture on an empty
// background.
#pragma once

// Draws the map background of the window just fixed by the map set-up.
void QCNMP1();
// Starts a picture on the kept background.
void DUMPMP();

// The map background of a picture: the map outlines, a dotted
// latitude/longitude grid with degree labels and, when defined, the
// section line and the time-section point. Everything goes through the
// recording pen, so that the background can be replayed (maps/keeping.h);
// a display that keeps its background captures it as its picture.
#pragma once

// Draws the map background of the window just fixed by the map set-up.
void QCNMP1();

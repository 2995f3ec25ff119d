// The colour bar: the 35 colour numbers side by side along the bottom edge
// of a picture, so that a viewer (and a printed picture) can match the
// colours of overlays and contours.
#pragma once

// Draws the bar: colour numbers 1 to 35 left to right, each in its own
// colour and line pattern (1-16 solid, 17-32 dashed, 33-35 dotted), over the
// bottom 2, 4 or 6 pixel rows by the panel's height (colour_bar_rows),
// cleared to the background first. It is drawn in its colours over a fill
// as well; the colour numbers, the pattern and the pen are kept.
void CLRBAR();

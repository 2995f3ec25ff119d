// The colour bar of a picture and the colour number of the next contour
// pass.
#pragma once

#include <cstdint>

// Draws the 35 colour numbers side by side along the bottom edge of the
// picture, 2, 4 or 6 pixel rows high by the panel's height, each in its own
// colour and line pattern; the pending colour and the pattern are kept.
void CLRBAR();
// Makes colour the pending colour number, which the next colour selection
// takes.
void CLRNUM(int32_t colour);

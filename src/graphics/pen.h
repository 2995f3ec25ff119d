// The pen layer and the graphics area of the current panel.
#pragma once

#include <cstdint>

// Moves (pen 3), draws (pen 2) or draws a dot (any other code up to 4) to a
// point in world units of the graphics area; codes above 4 draw nothing.
// While a page is recorded every call but pen 999 appends a page record.
void PLOT(float x, float y, int32_t pen);
// The same for a position in pixels from the lower left corner, truncated
// toward zero; pen 18 marks the panel size (one pixel beyond the upper right
// corner), pen 10 (a label marker) keeps its two values as given, and pen
// 999 is recorded as any other code.
void PLOTPX(float x, float y, int32_t pen);
// Sets up the current window's graphics area: world units, pixel size,
// aspect, text row height and font, the drawing stack's sizes.
void SETGRAPHICSPARMS();
// Clears the whole current window to the background colour.
void CLRSCRN();

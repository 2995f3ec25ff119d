// The colour table and the colour numbers of the command language.
#pragma once

#include <cstdint>

// Builds the colour table from the settings: the 16 palette colours, the
// grid, map, background and section colours and line types, the eight
// special colours.
void LOADCOLOR();
// Selects a colour number: 1-16 solid, 17-32 dashed, 33-35 colours 13-15
// dotted, 36-38 colour 16 dotted, 39 and above colour 16 solid (an explicit
// line pattern overrides the line type below 36); a pending colour takes the
// place of a number below 36. Leaves a colour-change record when a page is
// recorded.
void SETCOLR(int16_t colour);
// The black-and-white print switch: does nothing.
void BLKWHT();

namespace nimbo {
// Whether the colour in force is the one a colour word of the group asked
// for ("CLR2"): drawn in it over a colour fill as well, where every other
// colour number is drawn black.
bool word_colour_in_force();
// The colour of an overlay number in the overlay colour table (RGB): the
// palette colour that SETCOLR(overlay + 1) selects.
int32_t overlay_rgb(int32_t overlay);
// White on a dark background, black on a light one (RGB as WRGB packs it),
// for marks that must stand out whatever the background.
int32_t contrasting_rgb(int32_t background);
// The pixel rows of the colour bar along the bottom of a panel `height`
// pixels high: 2 up to 600, 4 up to 999, 6 from 1000; labels and text keep
// above them.
inline int32_t colour_bar_rows(int32_t height) {
    return height <= 600 ? 2 : (height < 1000 ? 4 : 6);
}
} // namespace nimbo

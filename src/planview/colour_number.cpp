/*
 * Passes a colour number on through the shared CLRSTA, drawing nothing.
 */
#include "planview/colour_number.h"

#include "graphics/records.h"

void CLRNUM(int32_t colour) {
    // CLRBAR zeroes this while drawing, then restores it.
    nimbo::CLRSTA.pending = colour;
}

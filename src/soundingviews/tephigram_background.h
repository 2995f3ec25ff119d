// The tephigram's background: fixes the plotted range in TPHBLK and draws
// isobars (labelled), isotherms (labelled), dry adiabats, mixing-ratio lines
// and saturated adiabats, each family switched and coloured by the sounding
// display settings. Leaves the colour it found and line type 0. Its labels
// are the first of the diagram: the picture's label board starts with
// them, none printed over or running into another.
#pragma once

void DRAW_TEPHI();

// The tephigram's background: fixes the plotted range in TPHBLK and draws
// isobars (labelled), isotherms (labelled), dry adiabats, mixing-ratio lines
// and saturated adiabats, each family switched and coloured by the sounding
// display settings. Leaves the colour it found and line type 0. Its labels
// are axis labels (soundingviews/axis_labels.h), held for the traces where
// the diagram holds them; the picture's label board starts empty, no label
// printed over or running into another.
#pragma once

void DRAW_TEPHI();

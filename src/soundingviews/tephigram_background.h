// The tephigram's background: fixes the plotted range in TPHBLK and draws
// isobars (labelled), isotherms (labelled), dry adiabats, mixing-ratio lines
// and saturated adiabats, each family switched and coloured by the sounding
// display settings. Leaves the colour it found and line type 0.
#pragma once

void DRAW_TEPHI();

// Start-up of the label state.
#pragma once

// Sets LBLCOM's hemisphere letters N, S, E, W (until then no hemisphere
// letter is recognised).
void LBINIT();

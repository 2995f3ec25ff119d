// The front overlay ("FRNT"): fronts, troughs, highs and lows of the
// bulletin matched to the valid time.
#pragma once

#include <cstdint>

// Draws the fronts; the status is left 0.
void PLOTFRONT(int32_t& status);

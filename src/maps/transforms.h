// Plot transforms: grid positions to plot units (the world units 0..1 of
// the plot area) and back, for arrays of points changed in place.
#pragma once

#include <cstdint>
#include <span>

// Forward (imode 1) with the full-resolution window of PNLBLK's keep area,
// any other imode inverse with the map pickers' inverse window. Forward
// inputs are grid positions relative to the drawing's own origin. Without a
// window the forward mode fits nc columns by nr rows into the area, keeping
// their shape. Points beyond the shorter of the two spans are not touched.
// KGDBLK's one-shot verbose switch logs the call's factors; it is cleared on
// every exit.
void CTRANSO(std::span<float> xa, std::span<float> ya, int32_t nc, int32_t nr, int32_t imode);
// Forward only, with the map pickers' forward window.
void CTRANS1(std::span<float> xa, std::span<float> ya, int32_t nc, int32_t nr);

// The pen of the map pickers and the custom-grid designer's preview.
#pragma once

#include <cstdint>

// The pickers' pen: a point in world units of the drawing area with the
// recording pen's codes decoded at once: 3 moves, 4 marks a dot, 999 ends
// a drawing (nothing drawn), every other code draws; 0 as the first call of
// a drawing marks a dot. Points left of or below -190 are skipped.
void PLOTMAPSELECT(float x, float y, int32_t pen);

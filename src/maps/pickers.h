// The map pickers' pen.
//
// Stand-in until the map pickers are built: the pen draws nothing and only
// reports its calls to the kit's recorder.
#pragma once

#include <cstdint>

// Draws a point of the pickers' map in world units of their drawing area,
// pen codes as the recording pen's.
void PLOTMAPSELECT(float x, float y, int32_t pen);

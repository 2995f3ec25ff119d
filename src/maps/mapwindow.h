// The map centre and the displayed part of the grid.
//
// Stand-ins until the maps are built: both show the whole stored window of
// the open file at stride 1 and set nothing else.
#pragma once

#include <cstdint>

// Sets the map centre and north-south size (999 each: the defaults), then
// the displayed window.
void SETQCN(float centre_lat, float centre_lon, float size, int32_t& status);
// Records the displayed window and its stride in SUBWIN.
void SUBSET();

// Degree labels of the map background and the map pickers, drawn with a
// small stroke font of their own ("-+0123456789NSEW").
#pragma once

#include <cstdint>
#include <string>

namespace nimbo {

// The label text of a value in degrees: reduced into -180..180 and rounded
// to whole degrees; "180" and "0" alone, other values with the hemisphere
// letter (N or S, or W or E for a longitude; longitudes positive west).
std::string degree_label(float value, bool longitude);

} // namespace nimbo

// Draws the label of `value` centred on (x, y) in plot fractions, each
// character `size` wide (at least 0.005); kind 2 a longitude, anything else
// a latitude. Mode 1 draws through the recording pen, 2 through the
// pickers' pen.
void PLDGMP(float x, float y, float value, float size, int32_t kind, int32_t mode);

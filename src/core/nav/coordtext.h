// Typed latitudes and longitudes to values and back, and longitude ranges.
//
// Coordinates follow the program's convention: latitudes positive north,
// longitudes positive west. A coordinate's kind is 5 for a latitude, 6 for
// a longitude; a negative kind is a plain number without hemisphere. The
// hemisphere letters and the selector table are LBLCOM's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"

// Reads n values from a typed position, either with hemisphere letters
// ("35N 97W", "40N 100W 30N 90W", "35N 97W 50") or as plain numbers
// ("35 -97"). The text is upper-cased in place. Status '0' when exactly the
// expected values were read and lie in range (latitudes within 90,
// longitudes within 360), else '1' with the reason in the run log.
void IN2RL(nimbo::C90& text, int32_t n, std::span<float> values, char& status);

// One coordinate of the given kind from the start of the text and its
// hemisphere letter, under hemisphere selector 1 or 2. Status '0' or '1'.
void DEG2RL(int16_t kind, std::string_view text, char letter, int32_t selector, float& value,
            char& status);

// One coordinate as text, 5 characters for a latitude and 6 otherwise,
// with its hemisphere letter (blank for a plain number).
void RL2DEG(float value, int16_t kind, int32_t selector, std::string& text, char& letter);

// Folds a longitude into -180..180; 988 and above (no position) pass.
void LONGLIM(float lon_in, float& lon_out);
// Makes a longitude continuous with the map of the current grid (NAVBLK's
// projection word and first-point longitude); above 989 it passes.
void ADJLON(float lon_in, float& lon_out);

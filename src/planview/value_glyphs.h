// The stroked glyphs of gridded values: digits, the four extreme-mark
// letters and boxes, drawn through the pixel pen from tables of their own.
#pragma once

#include <cstdint>

// The whole digits of value at plot position (x, y), size a fraction of the
// panel's width; sign mode 1 drops the minus sign, 0 shows it, any other
// mode also shows a plus sign. Drawn solid in the current colour.
void PLTDIG(float x, float y, float value, float size, int32_t sign_mode);
void PLOTDG(float x, float y, float value, float size, int32_t sign_mode);

namespace nimbo {
// The pixel size of what PLOTDG writes: its width and height, and the
// advance from one character to the next.
struct DigitsExtent {
    float width = 0, height = 0, advance = 0;
};
DigitsExtent digits_extent(float value, float size, int32_t sign_mode);
} // namespace nimbo
// One mark letter ("L", "H", "X" or "N"), solid; the mode is not used.
void PLTMXN(float x, float y, float size, char letter, int32_t mode);
void PLOTXN(float x, float y, float size, char letter, int32_t mode);
// A box centred on (x, y): outline, diagonals and middle lines.
void PLTBOX(float x, float y, float size);

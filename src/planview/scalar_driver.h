// The scalar plan-view driver: draws the one grid a request leaves, over
// the map or inside a section the section set-ups prepared.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"

// Draws `grid` (nx by ny, changed in place by the mask). `mask` holds one
// truth value per point (true: drawn); empty means no mask. `value_word`
// is the display word ("MXN" neutral, "DAT...", "BOX...", "DPOS", "DNEG"),
// `extremes_word` the high/low word or blanks, `view` "M" plan view or "X"
// section. nx and ny have their entry values again on return.
void DOQCON(float* grid, int32_t& nx, int32_t& ny, std::span<const int32_t> mask,
            const nimbo::C8& value_word, const nimbo::C8& extremes_word, char view);

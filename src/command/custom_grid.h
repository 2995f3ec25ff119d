// "CSTMGRID": the display grid switched to a custom grid of the user's, or
// back to the data file's own grid.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

// Runs the custom-grid line. `macro_line` is true for a line at the top of a
// macro. status: 0, or the failure of the grid or of the map set-up.
void custom_grid_word(const nimbo::C555& line, bool macro_line, int32_t& status);

// "CSTMGRID": the display grid switched to a custom grid of the user's, or
// back to the data file's own grid.
#pragma once

#include <cstdint>

#include "command/statuses.h"
#include "core/format/fixed_text.h"

// Runs the custom-grid line. `macro_line` is true for a line at the top of a
// macro. status: left as it is on success (or the map set-up's non-zero
// status), else kCustomGridMissing or kCustomGridRefused. Returns false when
// the line ends without the prompt (a missing custom grid file).
bool custom_grid_word(const nimbo::C555& line, bool macro_line, nimbo::CustomGridStatus& status);

namespace nimbo {

// The grid of the settings' custom grid file made current once, before the
// run's first command line, when the start-up asked for it. A file that
// cannot be used is reported in row 0 and the log.
void start_up_custom_grid();

// The map zoom and pan buttons enabled or greyed, with their tooltips.
void set_map_buttons(bool enabled);

} // namespace nimbo

// What the menu and toolbar actions ask of the event loop, and the two
// things they share with it: a command word run as a line, and the boxes
// of a line that failed to open a data file.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {

// What the actions ask of the event loop.
class LoopControl {
  public:
    virtual ~LoopControl() = default;
    // Runs a line through the processor; its status.
    virtual LineStatus run_line(C555& line) = 0;
    // The switch between one and four panels; `typed` for the words 4PNL
    // and 1PNL, else the toolbar's switch.
    virtual void switch_to_four(bool typed) = 0;
    virtual void switch_to_one(bool typed) = 0;
    // Ends the run at the end of the pass.
    virtual void end_run() = 0;
    // Reads the settings again; a file that fails keeps the last good ones.
    virtual void reload_settings() = 0;
    // The next pass starts at its picture restore: the processor status
    // and the per-line switches stay as they are (after the box of a file
    // choice that failed).
    virtual void keep_line_state() = 0;
    // What a successful command line enables and writes; the display-mode
    // buttons are set only with `mode_buttons`.
    virtual void succeeded(bool mode_buttons) = 0;
};

// The boxes of a command line that failed to open a data file: kLineNoLatLon
// (no latitude/longitude values, or map fields that cannot be the grid's:
// the opener's whole reason) and kLineFileNameExit.
void open_failure_box(LineStatus status);
// Runs a command word as a line of its own (one blank, the word); its
// status.
LineStatus run_word(LoopControl& loop, std::string_view word);

} // namespace nimbo

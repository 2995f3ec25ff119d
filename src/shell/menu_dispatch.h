// The menu and toolbar dispatch: identifiers 40006 to 40148 of the main
// window's menu entries and toolbar buttons, each with the line it writes
// to the run log and its action. Identifiers without a row do nothing.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

// What the actions ask of the event loop.
class LoopControl {
  public:
    virtual ~LoopControl() = default;
    // Runs a line through the processor; its status.
    virtual int32_t run_line(C555& line) = 0;
    // The switch between one and four panels; `typed` for the words 4PNL
    // and 1PNL, else the toolbar's switch.
    virtual void switch_to_four(bool typed) = 0;
    virtual void switch_to_one(bool typed) = 0;
    // Ends the run at the end of the pass.
    virtual void end_run() = 0;
};

struct MenuAction {
    int32_t id = 0;
    const char* log = "";
    void (*act)(LoopControl&) = nullptr;
};

// The row of an identifier, or null.
const MenuAction* menu_action(int32_t id);
// Writes the row's log line and runs its action; false for an identifier
// without a row.
bool menu_dispatch(int32_t id, LoopControl& loop);

} // namespace nimbo

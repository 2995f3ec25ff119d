// The menu and toolbar dispatch: identifiers 40006 to 40148 of the main
// window's menu entries and toolbar buttons, each with the line it writes
// to the run log and its action. Identifiers without a row do nothing.
#pragma once

#include <cstdint>

#include "shell/loop_control.h"

namespace nimbo {

// A row: an action, or a command word run as a line (with `keeps_overlay`
// the overlay number is the same after the run as before).
struct MenuAction {
    int32_t id = 0;
    const char* log = "";
    void (*act)(LoopControl&) = nullptr;
    const char* word = nullptr;
    bool keeps_overlay = false;
};

// The row of an identifier, or null.
const MenuAction* menu_action(int32_t id);
// Writes the row's log line and runs its action; false for an identifier
// without a row.
bool menu_dispatch(int32_t id, LoopControl& loop);

} // namespace nimbo

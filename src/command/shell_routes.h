// The shell's routines that the command layer and the views call: the
// specification line of the status bar, the switch between one and four
// panels and the panels' fitting to a resized window. A test can put a
// double in place of one routine; the program never changes them. Its
// contents are the shell's routines, wired in shell/wiring.cpp.
#pragma once

#include <cstdint>
#include <functional>

namespace nimbo {

struct ShellRoutes {
    std::function<void()> wtspecln; // WTSPECLN
    std::function<void()> four_panel_layout, one_panel_layout;
    std::function<void(int32_t panel)> choose_panel;
    // The panels fitted to the window's panes after a resize; true when
    // they were not.
    std::function<bool()> follow_pane_size;

    // The program's own routines (defined by the shell).
    static ShellRoutes standard();
};

// The table in use.
ShellRoutes& shell_routes();

} // namespace nimbo

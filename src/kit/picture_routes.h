#pragma once

#include <cstdint>
#include <functional>

namespace nimbo {

// The shell's keeping of the panels' pictures, for the layers below it that
// must keep or restore the picture around their own drawing: WINSAVELOAD
// (mode 1 keeps, mode 2 puts back), the window that shows a panel and the
// choice of the current panel's window. A test can put a double in place of
// one routine; the program never changes them. Its contents are the shell's
// routines, wired in shell/wiring.cpp.
struct PictureRoutes {
    std::function<void(int32_t mode)> winsaveload;
    std::function<int32_t(int32_t panel)> panel_window;
    std::function<void()> select_panel_window;

    // The program's own routines (defined by the shell).
    static PictureRoutes standard();
};

// The table in use.
PictureRoutes& picture_routes();

} // namespace nimbo

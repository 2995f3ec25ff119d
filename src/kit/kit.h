// Starting the kit: the Qt application of a real window, or headless (no Qt
// application at all). Headless, nothing waits for a user: message boxes
// and dialogs answer from a script or their default, event waits return,
// and whatever is shown is also written to the run log.
#pragma once

namespace nimbo {

// Starts the kit once. With `headless` (or when no display is reachable) no
// Qt application is made: no window system, no font database, no event
// dispatcher and not the window's module. Otherwise the window's Qt
// application is made; argc and argv must outlive it. Later calls do
// nothing.
void kit_start(int& argc, char** argv, bool headless);
// True when a display is named in the environment (DISPLAY or
// WAYLAND_DISPLAY).
bool display_reachable();
// True when running without a display: started headless, no Qt application
// with a window system, or the offscreen platform.
bool is_headless();
// Tests and tools: force the headless face on or off (off only matters with
// a real display).
void set_headless(bool on);

} // namespace nimbo

// Starting the kit: the Qt application, on a real window or headless (a
// plain Qt application, with no window system). Headless, nothing waits for
// a user: message boxes and dialogs answer from a script or their default,
// event waits return, and whatever is shown is also written to the run log.
#pragma once

namespace nimbo {

// Creates the Qt application once. With `headless` (or when no display is
// reachable) it is a plain one (events and timers) that loads no window
// system, no font database and not the window's module. argc and argv must
// outlive the application. Later calls do nothing.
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

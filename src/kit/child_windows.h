// Child windows with a drawing area and a dialog pane beside it (the map
// pickers). The drawing area is a kit window of its own (the handle the
// opening gives), drawn through the surface calls once selected. The
// user's mouse over it reaches the program as events in world units of
// that area: presses always, releases and moves only while their reports
// are switched on (ISetOption 5 and 6); positions outside the area and a
// release without a press are not reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo {

// Options of ISetOption for the mouse reports.
inline constexpr int32_t kReportMouseRelease = 5;
inline constexpr int32_t kReportMouseMove = 6;

struct ChildWindowState {
    int32_t handle = 0;
    std::string title;
    int32_t x = 0, y = 0;          // position on the screen
    int32_t width = 0, height = 0; // of the drawing area, pixels
    int32_t pane = 0;              // the dialog beside the drawing area (0 none)
    int32_t owner = 0;             // the dialog it opened over, which it stays with (0 none)
};

// The child windows open, in the order opened (the face); and a counter of
// their changes.
std::vector<ChildWindowState> child_windows();
uint64_t child_windows_generation();

// The user's mouse over the drawing area of child window `handle`: kind 4
// a press, 5 a release (both of `button`, 1 the left one), 6 a move, at a
// world position of the area. Posted as an event (win the handle) when
// it is reported.
void user_mouse(int32_t handle, int32_t kind, float x, float y, int32_t button = 1);
// The same at a pixel of the area counted from its top left corner.
void user_mouse_pixel(int32_t handle, int32_t kind, int32_t px, int32_t py, int32_t button = 1);

} // namespace nimbo

// Opens a child window titled `title` at (x, y) on the screen whose drawing
// area is width x height pixels, black; `handle` is its handle. It belongs
// to the dialog shown last, if any (a picker to the dialog that opened it).
void WindowOpenChild(int32_t& handle, std::string_view title, int32_t x, int32_t y, int32_t width,
                     int32_t height);
// Attaches loaded dialog `dialog` to child window `handle` as the pane
// beside its drawing area (shown with it once WDialogShow shows it). The
// further values are kept for the layout.
void WindowSplit(int32_t handle, int32_t dialog, int32_t = 0, int32_t = 0);
// Closes a child window: its drawing area and its pane go (the pane is
// unloaded), the mouse reports are switched off; the main window is
// current again.
void WindowCloseChild(int32_t handle);

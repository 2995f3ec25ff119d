// The main window: title, menu bar, toolbar, status bar, the command pane
// and the drawing pane with one or four panels, and the "Animation
// Control" child window with its own toolbar.
//
// The kit keeps the window as a model whatever the face. Headless the
// drawing pane is the size the window was opened at and nothing else is
// shown. On a real window the face builds Qt widgets from the model: menu
// picks and toolbar buttons post menu events (kind 2), the command pane's
// buttons post button events of dialog 101 (kind 3), a resized or newly
// shown drawing pane posts kind 7 or 8, and the close button posts a close
// request (kind 9) without closing anything. No program code runs inside
// the widgets' handlers: the program takes the events from the queue.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbo {

// Window flags of WindowOpen.
inline constexpr int32_t kWindowMaximised = 47;
inline constexpr int32_t kWindowSized = 39;
// The command pane (dialog 101) and its controls.
inline constexpr int32_t kPaneDialog = 101;
inline constexpr int32_t kPaneField = 1001;
inline constexpr int32_t kPaneGo = 1;
inline constexpr int32_t kPaneStop = 2;
inline constexpr int32_t kPaneOlder = 1102;
inline constexpr int32_t kPaneNewer = 1636;
// The handle of the "Animation Control" child window.
inline constexpr int32_t kAnimationWindow = 9;
// The longest line the command field takes.
inline constexpr int32_t kPaneFieldLength = 555;

struct MainWindowState {
    bool open = false;
    int32_t serial = 0; // counts the openings
    std::string title;
    int32_t flags = 0, menu = 0, toolbar = 0;
    int32_t width = 0, height = 0; // of the drawing pane
    int32_t panels = 1;            // one or four
    bool banners = true;           // four panels titled "Window 1".."Window 4"
    std::string child_title;       // the child window and its toolbar
    int32_t child_toolbar = 0;
    int32_t child_x = 0, child_y = 0;
};
const MainWindowState& main_window_state();

// The drawing pane's size in pixels as the face shows it (headless, or
// before a face exists: the size the window was opened at).
void drawing_pane_size(int32_t panel_count, int32_t panel, int32_t& width, int32_t& height);

// Shows one panel (kit window 0) or four (kit windows 1 to 4, titled when
// `banners`).
void show_panels(int32_t count, bool banners);

// Counts every change of the model, so that a face knows when to look
// again.
uint64_t main_window_generation();
// Where a face shown on screen gives the panels' sizes: true with the size
// of panel `panel` of `panel_count`; null for none.
using PaneSizeSource = bool (*)(int32_t panel_count, int32_t panel, int32_t& width,
                                int32_t& height);
void set_pane_size_source(PaneSizeSource source);

} // namespace nimbo

// Opens the main window: its title (cut or padded to 40 characters), menu
// resource, toolbar resource and flags (47 maximised, else at width x
// height of the drawing pane). Opening it again rebuilds it.
void WindowOpen(std::string_view title, int32_t menu, int32_t toolbar, int32_t flags, int32_t width,
                int32_t height);
// Opens the child window `title` at (x, y) with its size; returns its
// handle.
int32_t WindowOpenChild(std::string_view title, int32_t flags, int32_t x, int32_t y, int32_t width,
                        int32_t height);
// Puts toolbar resource `toolbar` into the child window.
void WMenuToolbar(int32_t toolbar);
// Closes the main window (the panels' kit windows go with it).
void WindowCloseMain();

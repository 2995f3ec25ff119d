/*
 * Keeps the main window's state as plain data, without drawing a window itself. The window calls
 * record themselves, change the state and then raise a change counter, which a watcher compares to
 * learn that it must read the state again. Pane sizes come from a source set by a real window, or
 * are worked out from the size last opened.
 */
#include "kit/main_window.h"

#include <algorithm>

#include "kit/kit.h"
#include "kit/recorder.h"
#include "kit/runlog.h"

namespace nimbo {
namespace {

MainWindowState& state() {
    // The program's main window, which lives as long as it does: needs no reset.
    static MainWindowState s;
    return s;
}

uint64_t& generation() {
    // Counts the changes; a watcher only compares it with what it saw last:
    // needs no reset.
    static uint64_t g = 0;
    return g;
}

PaneSizeSource& pane_source() {
    // Set once, as a real window's face starts: needs no reset.
    static PaneSizeSource source = nullptr;
    return source;
}

} // namespace

const MainWindowState& main_window_state() {
    return state();
}

void drawing_pane_size(int32_t panel_count, int32_t panel, int32_t& width, int32_t& height) {
    // A source that returns false falls through to the state below, which sets both sizes anew.
    if (!is_headless() && pane_source() && pane_source()(panel_count, panel, width, height)) return;
    const MainWindowState& s = state();
    const int32_t w = std::max(s.width, 1), h = std::max(s.height, 1);
    // Four panels stand two by two: a window of 1001 x 700 gives panes of 500 x 350. The panel's
    // number makes no difference here.
    width = panel_count == 4 ? std::max(w / 2, 1) : w;
    height = panel_count == 4 ? std::max(h / 2, 1) : h;
}

void show_panels(int32_t count, bool banners) {
    record_call("show_panels", {double(count), banners ? 1.0 : 0.0});
    state().panels = count == 4 ? 4 : 1;
    state().banners = banners;
    ++generation();
}

uint64_t main_window_generation() {
    return generation();
}

void set_pane_size_source(PaneSizeSource source) {
    pane_source() = source;
}

} // namespace nimbo

using namespace nimbo;

void WindowOpen(std::string_view title, int32_t menu, int32_t toolbar, int32_t flags, int32_t width,
                int32_t height) {
    record_call("WindowOpen",
                {double(menu), double(toolbar), double(flags), double(width), double(height)},
                title);
    MainWindowState& s = state();
    // A copy, since the next line resets the state to its defaults. Only the serial, the child's
    // title and its toolbar are carried over; the serial grows by one at each opening.
    const MainWindowState keep = s;
    s = {};
    s.open = true;
    s.serial = keep.serial + 1;
    // Cut or padded with blanks to exactly 40 characters, and logged with the padding.
    s.title = std::string(title.substr(0, 40));
    s.title.resize(40, ' ');
    s.menu = menu;
    s.toolbar = toolbar;
    s.flags = flags;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.child_title = keep.child_title;
    s.child_toolbar = keep.child_toolbar;
    runlog::line("WINDOW " + s.title);
    ++generation();
}

int32_t WindowOpenChild(std::string_view title, int32_t flags, int32_t x, int32_t y, int32_t width,
                        int32_t height) {
    record_call("WindowOpenChild",
                {double(flags), double(x), double(y), double(width), double(height)}, title);
    MainWindowState& s = state();
    s.child_title = std::string(title);
    s.child_x = x;
    s.child_y = y;
    ++generation();
    // The same number at every call: a second child replaces the first one's title and place.
    return kAnimationWindow;
}

void WMenuToolbar(int32_t toolbar) {
    record_call("WMenuToolbar", {double(toolbar)});
    state().child_toolbar = toolbar;
    ++generation();
}

void WindowCloseMain() {
    record_call("WindowCloseMain", {});
    // Size and titles stay, so pane sizes can still be asked for after closing.
    state().open = false;
    ++generation();
}

/*
 * Keeps a table of open child windows beside the kit windows they draw in, and turns the user's
 * mouse over them into events. A pixel position is first converted to world units, then checked
 * against the window's world range, the button held and the report switches before it is posted.
 * Opening, attaching a pane and closing each raise a generation counter, by which a reader can
 * tell that the table changed.
 */
#include "kit/child_windows.h"

#include <algorithm>
#include <map>
#include <utility>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

constexpr int32_t kFirstChild = 20; // below: the main window, panels, animation

struct Children {
    std::map<int32_t, ChildWindowState> open;
    // One button is remembered for each window, so a second press replaces the first: after
    // presses of 1 and then 3, the release of 1 is dropped and that of 3 counts.
    std::map<int32_t, int32_t> pressed; // the button held down over a window
    uint64_t generation = 0;
};

Children& children() {
    // The program's child windows, which live as long as it does: needs no reset.
    static Children c;
    return c;
}

} // namespace

std::vector<ChildWindowState> child_windows() {
    std::vector<ChildWindowState> v;
    for (const auto& [h, c] : children().open)
        v.push_back(c);
    return v;
}

uint64_t child_windows_generation() {
    return children().generation;
}

void user_mouse(int32_t handle, int32_t kind, float x, float y, int32_t button) {
    Children& c = children();
    const KitWindow* w = find_kit_window(handle);
    if (!w || !c.open.count(handle)) return;
    // World axes may run either way, so the corners are ordered first; positions exactly on an
    // edge count as inside.
    const bool inside = x >= std::min(w->ux1, w->ux2) && x <= std::max(w->ux1, w->ux2) &&
                        y >= std::min(w->uy1, w->uy2) && y <= std::max(w->uy1, w->uy2);
    if (!inside) return;
    EventMessage m{handle, 0, 0, 0, x, y};
    switch (kind) {
    case kEventMouseDown:
        c.pressed[handle] = button;
        m.value1 = button;
        break;
    case kEventMouseUp: {
        const auto held = c.pressed.find(handle);
        if (held == c.pressed.end() || held->second != button) return;
        // The press is forgotten before the report switch is tested, so a release that goes
        // unreported still ends it.
        c.pressed.erase(held);
        if (!mouse_reported(kReportMouseRelease)) return;
        m.value1 = button;
        break;
    }
    case kEventMouseMove:
        if (!mouse_reported(kReportMouseMove)) return;
        break;
    default:
        return;
    }
    post_event(kind, m);
}

void user_mouse_pixel(int32_t handle, int32_t kind, int32_t px, int32_t py, int32_t button) {
    const KitWindow* w = find_kit_window(handle);
    if (!w) return;
    const QRect area = w->area_rect();
    const double fx = static_cast<double>(px - area.left()) / std::max(1, w->area_w);
    // Pixel rows grow downwards while uy1 belongs to the bottom. With rows 0 to 99, area_h 100 and
    // world y from 0 to 50, row 0 gives 100/100 and so 50, row 99 gives 1/100 and so 0.5.
    const double fy = static_cast<double>(area.bottom() + 1 - py) / std::max(1, w->area_h);
    user_mouse(handle, kind, static_cast<float>(w->ux1 + fx * (w->ux2 - w->ux1)),
               static_cast<float>(w->uy1 + fy * (w->uy2 - w->uy1)), button);
}

} // namespace nimbo

using nimbo::children;

void WindowOpenChild(int32_t& handle, std::string_view title, int32_t x, int32_t y, int32_t width,
                     int32_t height) {
    auto& open = children().open;
    handle = nimbo::kFirstChild;
    // A number must be free in both tables, since other kit windows may hold handles from 20 up.
    while (open.count(handle) || nimbo::window_exists(handle))
        ++handle;
    nimbo::record_call("WindowOpenChild",
                       {double(handle), double(x), double(y), double(width), double(height)},
                       title);
    nimbo::open_window(handle, width, height);
    // WindowClear takes no handle and works on the selected window, so the new one is selected
    // just for that; a caller must select it before drawing.
    const int32_t keep = nimbo::current_window();
    WindowSelect(handle);
    WindowClear(0);
    WindowSelect(keep);
    nimbo::ChildWindowState state{handle, std::string(title), x,
                                  y,      std::max(1, width), std::max(1, height)};
    if (const std::vector<int32_t> dialogs = nimbo::shown_dialogs(); !dialogs.empty())
        state.owner = dialogs.back();
    open[handle] = std::move(state);
    nimbo::runlog::line("CHILD WINDOW " + std::string(title));
    ++children().generation;
}

void WindowSplit(int32_t handle, int32_t dialog, int32_t, int32_t) {
    nimbo::record_call("WindowSplit", {double(handle), double(dialog)});
    auto it = children().open.find(handle);
    if (it == children().open.end()) return;
    it->second.pane = dialog;
    ++children().generation;
}

void WindowCloseChild(int32_t handle) {
    nimbo::record_call("WindowCloseChild", {double(handle)});
    auto it = children().open.find(handle);
    if (it == children().open.end()) return;
    if (it->second.pane != 0) {
        // WDialogUnload names no dialog, so the pane has to be selected first. This must come
        // before the erase, which ends the use of `it`.
        WDialogSelect(it->second.pane);
        WDialogUnload();
    }
    children().open.erase(it);
    // The handle can be given out again by the next opening, which would otherwise inherit a held
    // button.
    children().pressed.erase(handle);
    // The reports end with the window.
    nimbo::set_mouse_reports(nimbo::kReportMouseRelease, false);
    nimbo::set_mouse_reports(nimbo::kReportMouseMove, false);
    nimbo::close_window(handle);
    WindowSelect(nimbo::kMainWindow);
    ++children().generation;
}

/*
 * Builds the main window with its toolbars, switches between one drawing pane and four, and keeps
 * the drawing windows fitted to their panes. PNLBLK.panels is the shared record of the layout: the
 * build routines set it, and the button states and geometry routines read it, so a layout must be
 * built before they run. panels_off_their_panes only reports a misfit, while panel_geometry refits
 * and clears the windows.
 */
#include "shell/window_setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/grid/gridstack.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/image.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/surface.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "shell/startup.h"

namespace nimbo {
namespace {

constexpr std::array<int32_t, 4> kWindowButtons = {button_id::kWindow1, button_id::kWindow2,
                                                   button_id::kWindow3, button_id::kWindow4};

// The toolbar buttons with their tooltips, in the main toolbar's order and
// then the animation toolbar's; the front button has none.
constexpr std::array<std::pair<int32_t, const char*>, 36> kButtons = {{
    {button_id::kOpenFile, "Open VLM File"},
    {button_id::kChangeFile, "Change Forecast File"},
    {button_id::kListFile, "List Forecast File Contents"},
    {button_id::kPrint, "Print Screen"},
    {button_id::kOverlay, "Overlay with Previous Display"},
    {button_id::kRedisplay, "Redisplay Previous Command"},
    {button_id::kEraseMap, "Erase Map"},
    {button_id::kHourDown, "Decriment Forecast Hour"},
    {button_id::kHourUp, "Incriment Forecast Hour"},
    {button_id::kLevelDown, "Decriment Grid Level"},
    {button_id::kLevelUp, "Incriment Grid Level"},
    {button_id::kFileDown, "Decriment Forecast File"},
    {button_id::kFileUp, "Incriment Forecast File"},
    {button_id::kStations, "Station Observation Data Plot"},
    {button_id::kFronts, nullptr},
    {button_id::kZoomOut, "Map Zoom Out"},
    {button_id::kZoomIn, "Map Zoom In"},
    {button_id::kPanWest, "Map Pan West"},
    {button_id::kPanEast, "Map Pan East"},
    {button_id::kPanNorth, "Map Pan North"},
    {button_id::kPanSouth, "Map Pan South"},
    {button_id::kPlan, "Choose Plan Display"},
    {button_id::kCross, "Choose Cross Section Display"},
    {button_id::kTime, "Choose Time Section Display"},
    {button_id::kPanelSwitch, "Switch between 1 Panel/4 Panel Display"},
    {button_id::kWindow1, "Select Window 1"},
    {button_id::kWindow2, "Select Window 2"},
    {button_id::kWindow3, "Select Window 3"},
    {button_id::kWindow4, "Select Window 4"},
    {button_id::kAnimationStop, "Stop Animation"},
    {button_id::kAnimationStart, "Start/Restart Animation"},
    {button_id::kAnimationPause, "Pause Animation"},
    {button_id::kAnimationBack, "Step Backward Animation Frames"},
    {button_id::kAnimationForward, "Step Foreward Animation Frames"},
    {button_id::kAnimationFaster, "Decrease Animation Speed"},
    {button_id::kAnimationSlower, "Increase Animation Speed"},
}};
// The first 29 of the 36 entries, from kOpenFile to kWindow4. set_toolbar_start_states goes by
// position, so a new main button belongs before kAnimationStop and raises this count.
constexpr std::size_t kMainButtons = 29;

// The drawing pane's size at start-up: settings lines 101 and 102, at least
// one pixel.
std::pair<int32_t, int32_t> start_size() {
    return {std::max(SETBLK.start_width, 1), std::max(SETBLK.start_height, 1)};
}

// Opens (or fits) panel k of the four-panel layout in its pane.
void place_quarter(int32_t panel) {
    int32_t w = 0, h = 0;
    drawing_pane_size(4, panel, w, h);
    // Panels run row by row: panel 2 is column 1, row 0, and panel 3 is column 0, row 1, placed at
    // (0, h).
    const int32_t column = (panel - 1) % 2, row = (panel - 1) / 2;
    open_window(panel, w, h, kMainWindow, column * w, row * h);
}

// Fits the single drawing pane to its widget (a real window resized).
void place_single() {
    int32_t w = 0, h = 0;
    drawing_pane_size(1, 1, w, h);
    open_window(kMainWindow, w, h);
}

} // namespace

std::string main_window_title() {
    return " NIMBOSCAN  " + version_code() + " " + release_date();
}

// Leaves the program in the one-panel layout with the animation buttons off. `child_x` is the
// horizontal position of the animation control window.
void build_main_window(int32_t child_x) {
    auto [w, h] = start_size();
    // A window opened before (a test's own size) is kept.
    if (window_exists(kMainWindow)) {
        // The size comes from the window's present picture, in place of the settings' size.
        const QImage picture = window_image(kMainWindow);
        w = picture.width();
        h = picture.height();
    }
    const int32_t flags = SETBLK.window_size == 1 ? kWindowMaximised : kWindowSized;
    WindowOpen(main_window_title(), menu_id::kMainMenu, button_id::kMainToolbar, flags, w, h);
    // Opens the drawing window only where the calls above left none.
    if (!window_exists(kMainWindow)) open_window(kMainWindow, w, h);
    show_panels(1, true);
    WindowOpenChild("Animation Control", 256, child_x, 0, 160, 30);
    WMenuToolbar(button_id::kAnimationToolbar);
    // Opening the child window came in between, so the main window is selected again before
    // anything is drawn.
    WindowSelect(kMainWindow);
    PNLBLK.panels = 1;
    PNLBLK.panel = 1;
    // Walks the item numbers themselves, not kButtons, so the animation buttons need consecutive
    // numbers with kAnimationStop first and kAnimationSlower last.
    for (int32_t item = button_id::kAnimationStop; item <= button_id::kAnimationSlower; ++item)
        WMenuSetState(item, kItemEnabled, 0);
}

void set_toolbar_start_states() {
    for (const auto& [item, tip] : kButtons)
        if (tip) WMenuTooltip(item, tip);
    // Of the main buttons, only Open File and the panel switch start enabled.
    for (std::size_t k = 0; k < kMainButtons; ++k) {
        const int32_t item = kButtons[k].first;
        WMenuSetState(item, kItemEnabled,
                      item == button_id::kOpenFile || item == button_id::kPanelSwitch ? 1 : 0);
    }
    const bool four = PNLBLK.panels == 4;
    WMenuSetState(button_id::kPanelSwitch, kItemChecked, four ? 1 : 0);
    // Window 1 is checked; the window buttons are served only with four
    // panels (window 1 among them, so that it can be chosen again).
    WMenuSetState(kWindowButtons[0], kItemChecked, 1);
    // Has to follow the loop over the main buttons, which has just disabled these four.
    for (int32_t item : kWindowButtons)
        WMenuSetState(item, kItemEnabled, four ? 1 : 0);
    WMenuSetState(button_id::kFronts, kItemEnabled, 0);
}

// Both buttons follow WRKNAM.data_open, so call this again when that flag changes.
void overlay_and_erase_buttons() {
    for (int32_t item : {button_id::kOverlay, button_id::kEraseMap})
        WMenuSetState(item, kItemEnabled, WRKNAM.data_open ? 1 : 0);
}

void build_four_panels() {
    // The panes are laid out for four before place_quarter asks for their sizes. The banner is
    // shown unless its setting is "NOBANNER".
    show_panels(4, !(SETBLK.banner == "NOBANNER"));
    for (int32_t panel = 1; panel <= 4; ++panel) {
        place_quarter(panel);
        WindowSelect(panel);
        // WindowClear names no window and works on the selected one, hence the selection just
        // before it.
        WindowClear(CLRSTA.background_rgb);
    }
    // Four is assumed first and taken back to 1 if any of the windows is missing, so later code
    // does not address a panel that was never opened.
    PNLBLK.panels = 4;
    for (int32_t panel = 1; panel <= 4; ++panel)
        if (!window_exists(panel)) PNLBLK.panels = 1;
    PNLBLK.panel = 1;
    WindowSelect(PNLBLK.panels == 4 ? 1 : kMainWindow);
}

// Closes the four panels and the main window before building anew. With the old main window gone,
// build_main_window takes its size from the settings and not from the old picture.
void rebuild_one_panel() {
    for (int32_t panel = 1; panel <= 4; ++panel)
        close_window(panel);
    WindowCloseMain();
    close_window(kMainWindow);
    build_main_window(1000);
}

void save_blank_pictures() {
    WINSAVELOAD(1);
    select_panel_window();
}

// Refits each panel of the present layout and returns true when at least one changed size. Every
// panel is cleared even if its size stayed the same, so the caller has to draw the pictures again.
bool panel_geometry() {
    const int32_t current = current_window();
    const bool four = PNLBLK.panels == 4;
    bool resized = false;
    for (int32_t panel = 1; panel <= (four ? 4 : 1); ++panel) {
        // A window that does not exist yet gets an invalid QSize, which differs from any real
        // size, so opening it counts as a resize.
        const QSize before =
            window_exists(panel_window(panel)) ? window_image(panel_window(panel)).size() : QSize();
        if (four)
            place_quarter(panel);
        else
            place_single();
        // The size from before is compared only after the panel has been placed.
        resized = resized || window_image(panel_window(panel)).size() != before;
        WindowSelect(panel_window(panel));
        WindowClear(CLRSTA.background_rgb);
        // The text rows, characters and boxes of a panel of this size as
        // every picture of that size has them (saved or unattended ones
        // too), then the rows and columns the window fits.
        SETGRAPHICSPARMS();
        PnlBlk& p = PNLBLK;
        // These two replace what SETGRAPHICSPARMS left, so they must come after it. The 1 added
        // keeps the last row: a height of 479 with rows of 16 gives 480 / 16 = 30, not 29. PNLBLK
        // has one set of these fields, so the last panel's values remain after the loop.
        p.text_rows = (p.height + 1) / p.row_height;
        p.columns = (p.width + 1) / std::max(p.char_width, 1);
    }
    // Gives the selection back to the window that was current on entry.
    WindowSelect(current);
    return resized;
}

// Compares sizes without resizing or clearing anything, and stops at the first panel that does not
// fit.
bool panels_off_their_panes() {
    const int32_t current = current_window();
    const int32_t count = PNLBLK.panels == 4 ? 4 : 1;
    bool off = false;
    for (int32_t panel = 1; panel <= count && !off; ++panel) {
        // A window that is not open is passed over and does not count as a misfit.
        if (!window_exists(panel_window(panel))) continue;
        int32_t w = 0, h = 0;
        drawing_pane_size(count, panel, w, h);
        // area_size takes no window and measures the selected one, so each panel is selected in
        // turn and the earlier selection restored at the end.
        WindowSelect(panel_window(panel));
        off = area_size() != QSize(w, h);
    }
    WindowSelect(current);
    return off;
}

} // namespace nimbo

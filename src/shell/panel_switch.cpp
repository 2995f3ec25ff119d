#include "shell/panel_switch.h"

#include <array>

#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "graphics/pen.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "planview/colour_bar.h"
#include "shell/picture_keeping.h"
#include "shell/products.h"
#include "shell/records.h"
#include "shell/specline.h"
#include "shell/window_setup.h"
#include "soundingviews/leave_section.h"

namespace nimbo {
namespace {

constexpr std::array<int32_t, 4> kWindowButtons = {button_id::kWindow1, button_id::kWindow2,
                                                   button_id::kWindow3, button_id::kWindow4};

void enable(int32_t item, bool on = true) {
    WMenuSetState(item, kItemEnabled, on ? 1 : 0);
}
void check(int32_t item, bool on = true) {
    WMenuSetState(item, kItemChecked, on ? 1 : 0);
}

// The display-mode buttons and menu entries of the one-panel layout.
void display_mode_states() {
    if (MODBLK.xsect) {
        enable(button_id::kCross);
        check(button_id::kCross);
        check(menu_id::kCrossSection);
        enable(button_id::kTime, MODBLK.tsect_defined);
    } else if (MODBLK.tsect) {
        enable(button_id::kTime);
        check(button_id::kTime);
        check(menu_id::kTimeSection);
        enable(button_id::kCross, MODBLK.xsect_defined);
    } else {
        check(button_id::kPlan);
        check(menu_id::kPlanView);
        enable(button_id::kCross, MODBLK.xsect_defined);
        enable(button_id::kTime, MODBLK.tsect_defined);
    }
}

} // namespace

void recentre_map() {
    if (!WRKNAM.data_open) return;
    // A section's background is kept for the panel size it was drawn at:
    // panels of a new size (a new layout, a resize) go back to the plan
    // view, so that no plan map is kept in its place under the section's
    // name and no later line draws a section over a map.
    leave_section_display();
    // The centre as the user chose it: the whole grid stays the whole grid
    // (its distance 0, not the one that fitted the panels before), and is
    // kept as such.
    const Centre& chosen = MAPCTR.accepted;
    nimbo::MapWindowStatus status;
    SETQCN(chosen.FLAT, chosen.FLON, chosen.BLOWUP, status);
    nimbo::ignore_status(status); // the set-up hands back no failure
}

void four_panel_layout() {
    if (PNLBLK.panels == 4) return;
    build_four_panels();
    PNLBLK.panel = 1;
    select_panel_window();
    SETGRAPHICSPARMS();
    recentre_map();
    CLRBAR();
    WINSAVELOAD(1);
    select_panel_window();
    check(button_id::kPanelSwitch);
    check(kWindowButtons[0]);
    for (int32_t item : kWindowButtons)
        enable(item);
}

void one_panel_layout() {
    if (PNLBLK.panels != 4) return;
    rebuild_one_panel();
    select_panel_window();
    SETGRAPHICSPARMS();
    CLRSCRN();
    WRITESTATUSBAR();
    recentre_map();
    CLRBAR();
    WINSAVELOAD(1);
    clear_inserted_entries(menu_id::kProductsBase);
    CREATEPRODMENU(menu_id::kProductsBase);
    enable(button_id::kPanelSwitch);
    check(button_id::kPanelSwitch, false);
    for (int32_t item : kWindowButtons) {
        enable(item, false);
        check(item, item == kWindowButtons[0]);
    }
    display_mode_states();
}

void choose_panel(int32_t k) {
    if (PNLBLK.panels != 4 || k < 1 || k > 4 || k == PNLBLK.panel) return;
    PNLBLK.panel = k;
    select_panel_window();
    for (int32_t n = 1; n <= 4; ++n)
        check(kWindowButtons[static_cast<std::size_t>(n - 1)], n == k);
    enable(button_id::kPanelSwitch);
}

void follow_pane_size() {
    if (panel_geometry()) {
        const CapturesWithoutPause quiet;
        recentre_map();
    }
}

bool follow_resized_panes() {
    if (!panels_off_their_panes()) return false;
    follow_pane_size();
    return true;
}

} // namespace nimbo

#include "shell/panel_switch.h"

#include <array>

#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "graphics/pen.h"
#include "kit/menu_state.h"
#include "kit/surface.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "planview/colour_bar.h"
#include "shell/picture_keeping.h"
#include "shell/products.h"
#include "shell/records.h"
#include "shell/specline.h"
#include "shell/window_setup.h"

namespace nimbo {
namespace {

constexpr int32_t kPanelSwitch = 40144;
constexpr std::array<int32_t, 4> kWindowButtons = {40145, 40146, 40147, 40148};
constexpr int32_t kPlanButton = 40108, kCrossButton = 40109, kTimeButton = 40110;
constexpr int32_t kPlanEntry = 40011, kCrossEntry = 40012, kTimeEntry = 40013;

void enable(int32_t item, bool on = true) {
    WMenuSetState(item, kItemEnabled, on ? 1 : 0);
}
void check(int32_t item, bool on = true) {
    WMenuSetState(item, kItemChecked, on ? 1 : 0);
}

// The display-mode buttons and menu entries of the one-panel layout.
void display_mode_states() {
    if (MODBLK.xsect) {
        enable(kCrossButton);
        check(kCrossButton);
        check(kCrossEntry);
        enable(kTimeButton, MODBLK.tsect_defined);
    } else if (MODBLK.tsect) {
        enable(kTimeButton);
        check(kTimeButton);
        check(kTimeEntry);
        enable(kCrossButton, MODBLK.xsect_defined);
    } else {
        check(kPlanButton);
        check(kPlanEntry);
        enable(kCrossButton, MODBLK.xsect_defined);
        enable(kTimeButton, MODBLK.tsect_defined);
    }
}

} // namespace

void recentre_map() {
    if (!WRKNAM.data_open) return;
    // The centre as the user chose it: the whole grid stays the whole grid
    // (its distance 0, not the one that fitted the panels before), and is
    // kept as such.
    const Centre& chosen = MAPCTR.accepted;
    nimbo::Status status;
    SETQCN(chosen.FLAT, chosen.FLON, chosen.BLOWUP, status);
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
    check(kPanelSwitch);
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
    clear_inserted_entries(kProductsBase);
    CREATEPRODMENU(kProductsBase);
    enable(kPanelSwitch);
    check(kPanelSwitch, false);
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
    enable(kPanelSwitch);
}

} // namespace nimbo

#include "shell/window_setup.h"

#include <algorithm>
#include <array>

#include "graphics/records.h"
#include "kit/menu_state.h"
#include "kit/surface.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"

namespace nimbo {
namespace {

constexpr int32_t kOpenButton = 40101;
constexpr int32_t kPanelSwitch = 40144;
constexpr std::array<int32_t, 4> kWindowButtons = {40145, 40146, 40147, 40148};
constexpr int32_t kFrontButton = 40124;

// The main toolbar's buttons, separators left out.
constexpr std::array<int32_t, 29> kMainToolbar = {
    40101, 40102, 40103, 40104, 40105, 40113, 40123, 40106, 40121, 40107,
    40122, 40111, 40112, 40143, 40124, 40137, 40138, 40139, 40140, 40141,
    40142, 40108, 40109, 40110, 40144, 40145, 40146, 40147, 40148};

// The drawing pane's size: settings lines 101 and 102, at least one pixel.
std::pair<int32_t, int32_t> pane_size() {
    return {std::max(SETBLK.start_width, 1), std::max(SETBLK.start_height, 1)};
}

} // namespace

void build_main_window() {
    // A window opened before (a test's own size) is kept.
    if (!window_exists(kMainWindow)) {
        const auto [w, h] = pane_size();
        open_window(kMainWindow, w, h);
    }
    WindowSelect(kMainWindow);
    PNLBLK.panels = 1;
    PNLBLK.panel = 1;
    for (int32_t item = 40114; item <= 40120; ++item)
        WMenuSetState(item, kItemEnabled, 0);
}

void set_toolbar_start_states() {
    for (int32_t item : kMainToolbar)
        WMenuSetState(item, kItemEnabled, item == kOpenButton || item == kPanelSwitch ? 1 : 0);
    const bool four = PNLBLK.panels == 4;
    WMenuSetState(kPanelSwitch, kItemChecked, four ? 1 : 0);
    WMenuSetState(kWindowButtons[0], kItemEnabled, 1);
    WMenuSetState(kWindowButtons[0], kItemChecked, 1);
    for (std::size_t k = 1; k < kWindowButtons.size(); ++k)
        WMenuSetState(kWindowButtons[k], kItemEnabled, four ? 1 : 0);
    WMenuSetState(kFrontButton, kItemEnabled, 0);
}

void build_four_panels() {
    const auto [w, h] = pane_size();
    const int32_t pw = std::max(w / 2, 1), ph = std::max(h / 2, 1);
    for (int32_t panel = 1; panel <= 4; ++panel) {
        const int32_t column = (panel - 1) % 2, row = (panel - 1) / 2;
        open_window(panel, pw, ph, kMainWindow, column * pw, row * ph);
        WindowSelect(panel);
        WindowClear(CLRSTA.background_rgb);
    }
    PNLBLK.panels = 4;
    PNLBLK.panel = 1;
    WindowSelect(1);
}

void save_blank_pictures() {
    WINSAVELOAD(1);
    select_panel_window();
}

} // namespace nimbo

#include "shell/menu_dispatch.h"

#include <array>

#include "kit/dialogs.h"
#include "kit/main_window.h"
#include "kit/runlog.h"
#include "shell/display_dialogs.h"
#include "shell/picture_keeping.h"
#include "shell/properties.h"
#include "shell/records.h"
#include "shell/window_setup.h"

namespace nimbo {
namespace {

constexpr int32_t kAboutDialog = 120;

void exit_run(LoopControl& loop) {
    loop.end_run();
}

void overlay(LoopControl&) {
    OVLFLG = true;
}

void panel_switch(LoopControl& loop) {
    if (PNLBLK.panels == 4)
        loop.switch_to_one(false);
    else
        loop.switch_to_four(false);
}

// The About box, shown until its OK button.
void about(LoopControl&) {
    WDialogLoad(kAboutDialog);
    WDialogPutString(1201, main_window_title());
    WDialogShow();
    WDialogAwait(kAboutDialog);
    WDialogSelect(kAboutDialog);
    WDialogUnload();
}

void properties(LoopControl&) {
    PROPERTIESCONFIG();
    WDialogSelect(kPaneDialog);
}

// A Display dialog: its macro call runs when it closes with OK.
template <void (*Handler)(C555&, int32_t&)> void display_dialog(LoopControl& loop) {
    WINSAVELOAD(1);
    C555 line;
    int32_t iret = 0;
    Handler(line, iret);
    if (iret != 0) return;
    WINSAVELOAD(2);
    loop.run_line(line);
    WINSAVELOAD(2);
}

constexpr std::array<MenuAction, 9> kActions = {{
    {40011, "MENU - DISPLAY PLAN", display_dialog<MENUDISPLAYPLANENTRY>},
    {40012, "MENU - DISPLAY CROSS", display_dialog<MENUDISPLAYCROSSENTRY>},
    {40013, "MENU - DISPLAY TIME", display_dialog<MENUDISPLAYTIMEENTRY>},
    {40037, "MENU - SND/HODO/BUFKIT/TRAJ", display_dialog<MENUDISPLAYSNDHDOBUFTRJENTRY>},
    {40014, "MENU - Exit", exit_run},
    {40030, "MENU - NIMBOSCAN \"About\" ", about},
    {40038, "MENU - PROPERTIES", properties},
    {40105, "BUTTON - OVERLAY", overlay},
    {40144, "BUTTON - 1/4 PANNEL ENABLE", panel_switch},
}};

} // namespace

const MenuAction* menu_action(int32_t id) {
    for (const MenuAction& a : kActions)
        if (a.id == id) return &a;
    return nullptr;
}

bool menu_dispatch(int32_t id, LoopControl& loop) {
    const MenuAction* a = menu_action(id);
    if (!a) return false;
    runlog::line(a->log);
    a->act(loop);
    return true;
}

} // namespace nimbo

#include "soundingviews/leave_section.h"

#include <cstdint>

#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "maps/mapwindow.h"
#include "sections/records.h"
#include "sounding/records.h"

namespace nimbo {

void leave_section_display() {
    ModBlk& m = MODBLK;
    if (!m.xsect && !m.tsect) return;
    const int32_t xs = m.xsect_size, ts = m.tsect_size;
    // The level and hour in force before the section: the copies that the
    // level and hour words keep (a point view saves its own only after
    // this).
    if (xs != 1 || ts != 1) {
        SPCBLK.LVL = FHRBLK.display_level;
        SPCBLK.layer_word = LEVL;
        STSBLK.statistics = false;
    }
    if (ts != 1) {
        SPCBLK.IFHR = PCLBLK.display_hour;
        SPCBLK.HR1 = FHRBLK.plan_range[0];
        SPCBLK.HR2 = FHRBLK.plan_range[1];
    } else if (xs == 1) {
        OVLCNT = 0;
    }
    m.xsect_size = m.tsect_size = 1;
    m.display_kind = 1;
    m.plan = true;
    m.xsect = m.tsect = false;
    FHRBLK.hour_mark = 1;
    PNLBLK.view = 'M';
    if (xs * ts != 1) {
        MapWindowStatus map;
        SETQCN(990, 990, 990, map);
        ignore_status(map); // the map set-up hands back no failure
    }

    WMenuSetState(button_id::kPlan, kItemChecked, 1);
    for (const int32_t item : {button_id::kCross, button_id::kTime})
        if (WMenuGetState(item, kItemEnabled) == 1 && WMenuGetState(item, kItemChecked) == 1)
            WMenuSetState(item, kItemChecked, 0);
}

} // namespace nimbo

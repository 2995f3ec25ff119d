#include <gtest/gtest.h>

#include "command/records.h"
#include "core/nav/records.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sections/records.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "soundingviews/leave_section.h"
#include "support/fixtures.h"

namespace {

class LeaveSection : public nimbo::testing::NimboTest {
  protected:
    LeaveSection() { nimbo::clear_menu_states(); }
    ~LeaveSection() override {
        nimbo::TRCFLG = false;
        nimbo::clear_menu_states();
    }
};

TEST_F(LeaveSection, RequestPlanViewMapAndMenus) {
    nimbo::TRCFLG = true; // SETQCN names itself in the log
    struct Case {
        int16_t xs, ts;
    };
    for (const Case c : {Case{19, 1}, Case{1, 7}, Case{1, 1}}) {
        nimbo::ModBlk& m = nimbo::MODBLK;
        m.xsect = c.ts == 1;
        m.tsect = c.ts != 1;
        m.plan = false;
        m.display_kind = c.ts != 1 ? 3 : 2;
        m.xsect_size = c.xs;
        m.tsect_size = c.ts;
        // The level and hour before the section, as the words keep them; a
        // point view's own copies are not yet written.
        nimbo::FHRBLK.display_level = nimbo::C4(" 850");
        nimbo::PCLBLK.display_hour = 12;
        nimbo::FHRBLK.saved_level = nimbo::C4("    ");
        nimbo::PCLBLK.saved_hour = 99;
        nimbo::SPCBLK.LVL = nimbo::C4("PV20");
        nimbo::SPCBLK.IFHR = 36;
        nimbo::SPCBLK.HR1 = 6;
        nimbo::STSBLK.statistics = true;
        nimbo::OVLCNT = 3;
        nimbo::PNLBLK.view = 'X';
        WMenuSetState(nimbo::button_id::kCross, nimbo::kItemChecked, 1);
        WMenuSetState(nimbo::button_id::kTime, nimbo::kItemChecked, 1);
        WMenuSetState(nimbo::button_id::kTime, nimbo::kItemEnabled, 0);
        nimbo::runlog::clear_captured();
        nimbo::MapWindowStatus status;
        nimbo::leave_section_display(status);
        nimbo::ignore_status(status); // the map set-up hands back no failure

        const bool shown = c.xs * c.ts != 1;
        EXPECT_EQ(nimbo::SPCBLK.LVL, nimbo::C4(shown ? " 850" : "PV20")) << c.xs << " " << c.ts;
        EXPECT_EQ(nimbo::STSBLK.statistics, !shown);
        EXPECT_EQ(nimbo::SPCBLK.IFHR, c.ts != 1 ? 12 : 36);
        EXPECT_EQ(nimbo::SPCBLK.HR1, c.ts != 1 ? 0 : 6);
        EXPECT_EQ(nimbo::OVLCNT, shown ? 3 : 0);
        EXPECT_TRUE(m.plan && !m.xsect && !m.tsect);
        EXPECT_EQ(m.display_kind, 1);
        EXPECT_EQ(m.xsect_size, 1);
        EXPECT_EQ(m.tsect_size, 1);
        EXPECT_EQ(nimbo::PNLBLK.view, 'M');
        // The map is set up afresh only after a drawn section.
        EXPECT_EQ(nimbo::runlog::captured_contains("SETQCN start"), shown);
        EXPECT_EQ(WMenuGetState(nimbo::button_id::kPlan, nimbo::kItemChecked), 1);
        EXPECT_EQ(WMenuGetState(nimbo::button_id::kCross, nimbo::kItemChecked), 0);
        // Not enabled: left checked.
        EXPECT_EQ(WMenuGetState(nimbo::button_id::kTime, nimbo::kItemChecked), 1);
    }

    // In the plan view nothing changes.
    WMenuSetState(nimbo::button_id::kPlan, nimbo::kItemChecked, 0);
    nimbo::OVLCNT = 3;
    nimbo::MapWindowStatus status;
    nimbo::leave_section_display(status);
    nimbo::ignore_status(status); // the map set-up hands back no failure
    EXPECT_EQ(WMenuGetState(nimbo::button_id::kPlan, nimbo::kItemChecked), 0);
    EXPECT_EQ(nimbo::OVLCNT, 3);
}

} // namespace

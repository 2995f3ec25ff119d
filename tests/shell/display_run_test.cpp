// The Display menu end to end on the sample: the menu pick through the
// event loop, the dialog's OK, the macro it writes run by the processor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/image.h"
#include "kit/messagebox.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/event_loop.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

// Each test queues a menu pick, scripts what the user does in the dialog it opens, and lets one
// loop_.pass() carry both through to the end. The pick and the script must be in place before
// pass(), since the dialog runs inside it. Results are read afterwards from the shared map record
// and the kept picture DA.BMP, or from field states that the scripted step copied out.
class DisplayRunTest : public testing::NimboTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        close_all_windows();
        open_window(kMainWindow, 1300, 800);
        clear_events();
        clear_dialog_script();
        clear_message_box_script();
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
        // The flag is up only for OPEN, whose file name line() puts in MSCBLK.auto_file; the tests
        // themselves run with it down.
        AUTFLG = true;
        ASSERT_EQ(line("OPEN"), kNoFailure);
        AUTFLG = false;
    }
    void TearDown() override {
        clear_events();
        clear_dialog_script();
        shut_down();
    }
    LineStatus line(const char* text) {
        if (std::string_view(text) == "OPEN") MSCBLK.auto_file = C44("SAMPLE.PGD");
        C555 l(text);
        int32_t nx = GRDHDR.nx, ny = GRDHDR.ny;
        LineStatus status;
        VELMORAN32(GRDSTK, nx, ny, l, status);
        return status;
    }
    static QImage picture() { return read_image_file("DA.BMP"); }
    EventLoop loop_;
};

TEST_F(DisplayRunTest, PlanViewMenuMovesTheMap) {
    ASSERT_EQ(line("HGHT"), kNoFailure);
    // Taken after HGHT has drawn, so the last check compares two drawn maps; the null check keeps
    // an unreadable file from passing as a changed picture.
    const QImage before = picture();
    ASSERT_FALSE(before.isNull());
    post_event(kEventMenu, {0, 40011});
    script_user_step([] {
        for (auto [field, text] :
             {std::pair{1031, "40"}, {1032, "N"}, {1033, "105"}, {1034, "W"}, {1035, "20"}})
            put_field_text(109, field, text);
        // The main window's events are dropped while the dialog is open.
        post_event(kEventMenu, {0, 40014});
        // Queued behind the stray menu pick, so the dialog has to get past that pick and still act
        // on its OK button.
        post_event(kEventButton, {109, 1039});
    });
    EXPECT_TRUE(loop_.pass());
    // West longitudes are kept positive: "105" with "W" gives 105, not -105.
    EXPECT_FLOAT_EQ(MAPCTR.FLAT, 40);
    EXPECT_FLOAT_EQ(MAPCTR.FLON, 105);
    EXPECT_FLOAT_EQ(MAPCTR.BLOWUP, 20);
    EXPECT_NE(picture(), before);
}

TEST_F(DisplayRunTest, CrossSectionMenuOpensOnTheLastSection) {
    ASSERT_TRUE(section_shown(handed_on<SectionStatus>(line("XSCT 40 110 35 90"))));
    ASSERT_TRUE(fs::exists(folder_.path() / "XSCT.INF"));
    // With these zeroed, a dialog filled from them would show 0 and 0 instead of the 40 and 110
    // expected below.
    MODBLK.xsect_left_lat = MODBLK.xsect_left_lon = 0;
    FieldState lat, lon, rlat, rlon;
    post_event(kEventMenu, {0, 40012});
    script_user_step([&] {
        // The fields are read before the button is posted, while the dialog is still open; the
        // states are captured by reference so they can be checked after pass().
        field_state(112, 1048, lat);
        field_state(112, 1052, lon);
        field_state(112, 1049, rlat);
        field_state(112, 1053, rlon);
        post_event(kEventButton, {112, 1066});
    });
    EXPECT_TRUE(loop_.pass());
    EXPECT_FLOAT_EQ(lat.real, 40);
    EXPECT_FLOAT_EQ(lon.real, 110);
    EXPECT_FLOAT_EQ(rlat.real, 35);
    EXPECT_FLOAT_EQ(rlon.real, 90);
}

} // namespace
} // namespace nimbo

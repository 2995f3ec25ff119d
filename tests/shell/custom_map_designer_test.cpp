// The custom-grid designer, driven by a scripted user: the bars and fields
// it opens with, accepted longitudes, bars stopped at the pole, Cancel,
// Clear, a file saved and opened again, and the preview's picture.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/nav/kgds_words.h"
#include "kit/bitmaps.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "maps/map_fixture.h"
#include "maps/transforms.h"
#include "shell/custom_map_designer.h"
#include "shell/statuses.h"

using namespace nimbo;
using namespace nimbo::testing;

namespace {

// The dialog as a whole is 140, and its bars sit on tab pages with numbers of their own: 141, 142
// and 143 in the tests below. Button events and tab changes name 140, while bar reads and moves
// name the page.
constexpr int32_t kDesigner = 140;
constexpr int32_t kClear = 1605, kOpen = 1622, kSaveAs = 1634, kOk = 1615, kCancel = 1616;

// Steps are only queued here and run in order once the designer waits for input, so a test must
// queue them all before it calls run(). Locals a step captures by reference must live until that
// call returns.
void user(std::function<void()> step) {
    script_user_step(std::move(step));
}
void press(int32_t button) {
    user([=] { post_event(kEventButton, {kDesigner, button}); });
}
// Reads the raw bytes, so line ends compare exactly. A file that does not open gives an empty
// string.
std::string text_of(const std::string& name) {
    std::ifstream in(resolve(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Leaves the page selected as the current dialog, so a step that reads a field of the designer
// itself must select 140 again afterwards.
int32_t bar(int32_t page, int32_t field) {
    WDialogSelect(page);
    return WDialogGetTrackbar(field);
}

// The caller's values: 40 N, 100 W, 20 degrees.
struct Call {
    // The designer takes these by reference and writes accepted values back into them. The status
    // starts at -1, so a path that forgets to set it cannot pass for success or Cancel.
    float lat = 40, lon = 100, distance = 20;
    char ns = 'N', ew = 'W';
    MapDesignStatus status = MapDesignStatus::from_number(-1); // the designer sets it
    void run() { MAPSELECTCUSTOM(lat, ns, lon, ew, distance, status); }
};

// The base set-up runs first because the outline and the grid are built on it. Events and scripted
// steps are cleared on both sides of a test, so a step left unused by one cannot run in the next.
class Designer : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        write_square_outline("WRLD1.MAP");
        open(wide_latlon_grid());
        clear_events();
        clear_dialog_script();
    }
    void TearDown() override {
        clear_events();
        clear_dialog_script();
        MapFixture::TearDown();
    }
};

TEST_F(Designer, OpensOnTheCallersCentreAndCancelPutsTheGridBack) {
    const Kgds entry = KGDBLK.KGDS;
    // A thinned display: its copies come back as they were.
    NAVBLK.thin_nx = 91;
    NAVBLK.thin_ny = 46;
    NAVBLK.thin_mesh = 222;
    QImage preview;
    int32_t corners_white = 0;
    user([&] {
        // The longitude bar counts degrees eastward, so 100 W stands at 360 - 100 = 260. The
        // latitude bar runs the other way from the latitude: 40 N stands at -40.
        EXPECT_EQ(bar(141, 1597), 260);
        EXPECT_EQ(bar(141, 1598), -40);
        EXPECT_EQ(bar(141, 1599), 20);
        WDialogSelect(kDesigner);
        EXPECT_FLOAT_EQ(WDialogGetReal(1614), 40);
        const Kgds& k = KGDBLK.KGDS;
        EXPECT_EQ(k[kgds::kProjection], 0);
        EXPECT_EQ(k[kgds::kNx], 50);
        EXPECT_EQ(k[kgds::kNy], 50);
        EXPECT_EQ(kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat], 600);
        EXPECT_EQ(kgds::view<kgds::latlon>(k)[kgds::latlon::kDlon], 600);
        // The preview: the square's corners where the custom grid's
        // navigation puts them.
        const int32_t h = picture_window(141, 1596);
        // A failed ASSERT leaves only this step. The preview then stays null and the corner count
        // 0, so the checks after run() fail too.
        ASSERT_GT(h, 0);
        preview = window_image(h);
        const auto& f = PNLBLK.picker_forward;
        WindowSelect(h);
        for (const auto& [lat, lon] : {std::pair{35.f, 95.f}, {35.f, 105.f}, {45.f, 105.f}}) {
            const maps::GridPos g = maps::to_grid(lat, lon);
            float x = g.x - static_cast<float>(f.IXWST), y = g.y - static_cast<float>(f.IYSTH);
            CTRANS1({&x, 1}, {&y, 1}, f.IXEST - f.IXWST + 2, f.IYNTH - f.IYSTH + 2);
            int32_t ix = 0, iy = 0;
            IGrUnitsToPixels(x, y, ix, iy);
            // The pixel row is turned over for the image, whose rows count from the top: in a
            // picture 187 high, row 0 becomes 186.
            iy = preview.height() - 1 - iy;
            // One pixel of slack each way allows for rounding in the drawn line. The mask drops
            // the top byte, so only the colour is compared.
            bool white = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    white = white || (window_pixel(h, ix + dx, iy + dy) & 0xFFFFFF) == 0xFFFFFF;
            corners_white += white;
        }
        // A bar moved: the grid follows before Cancel.
        put_field_number(141, 1599, 30);
    });
    press(kCancel);
    Call c;
    c.run();
    EXPECT_EQ(preview.size(), QSize(314, 187));
    EXPECT_EQ(corners_white, 3);
    EXPECT_EQ(c.status, kMapDesignCancelled);
    EXPECT_FALSE(KGDBLK.CGRFLG);
    EXPECT_EQ(KGDBLK.KGDS, entry);
    EXPECT_EQ(NAVBLK.IXE, 181);
    EXPECT_EQ(NAVBLK.thin_nx, 91);
    EXPECT_EQ(NAVBLK.thin_ny, 46);
    EXPECT_FLOAT_EQ(NAVBLK.thin_mesh, 222);
    EXPECT_EQ(c.lat, 40);
    EXPECT_EQ(c.ew, 'W');
    EXPECT_TRUE(shown_dialogs().empty());
}

// A custom grid in use when the designer opens is still in use after
// Cancel, with the navigation it had.
TEST_F(Designer, CancelKeepsTheCustomGridInUse) {
    // The first run accepts the opening values, which leaves a custom grid of distance 20 in use.
    // The second moves the distance to 60 before Cancel, so a final 20 shows the move was undone.
    press(kOk);
    Call accepted;
    accepted.run();
    ASSERT_EQ(accepted.status, kNoFailure);
    ASSERT_TRUE(KGDBLK.CGRFLG);
    const Kgds custom = KGDBLK.KGDS;
    const NavBlk nav = NAVBLK;
    user([] { put_field_number(141, 1599, 60); });
    press(kCancel);
    Call c;
    c.run();
    EXPECT_EQ(c.status, kMapDesignCancelled);
    EXPECT_TRUE(KGDBLK.CGRFLG);
    EXPECT_EQ(KGDBLK.KGDS, custom);
    EXPECT_EQ(NAVBLK.IXE, nav.IXE);
    EXPECT_FLOAT_EQ(NAVBLK.GMESHL, nav.GMESHL);
    EXPECT_FLOAT_EQ(KGDBLK.FLATDST, 20);
}

TEST_F(Designer, AcceptedLongitudesComeBackWithTheirHemisphere) {
    struct Case {
        int32_t position;
        float lon;
        char ew;
    };
    // Position 200 lies past 180 and comes back as 360 - 200 = 160 W, while 100 stays 100 E. The
    // second pass opens with the first pass's custom grid still in use.
    for (const Case k : {Case{200, 160, 'W'}, Case{100, 100, 'E'}}) {
        user([&] { put_field_number(141, 1597, k.position); });
        press(kOk);
        Call c;
        c.run();
        EXPECT_EQ(c.status, kNoFailure);
        EXPECT_FLOAT_EQ(c.lon, k.lon);
        EXPECT_EQ(c.ew, k.ew);
        EXPECT_FLOAT_EQ(c.lat, 40);
        EXPECT_EQ(c.ns, 'N');
        EXPECT_TRUE(KGDBLK.CGRFLG);
        EXPECT_EQ(KGDBLK.KGDS, KGDBLK.custom_KGDS);
        EXPECT_EQ(NAVBLK.IXE, 50);
    }
}

// Each change and its check sit in separate steps, because the designer handles the tab or bar
// event between them. On page 143 the move to -85 is put back to -40 and on page 142 -89 is
// accepted, so the limit depends on the projection.
TEST_F(Designer, LatitudeBarsStopShortOfThePole) {
    user([] { put_front_tab(kDesigner, 143); });
    user([] {
        EXPECT_EQ(KGDBLK.KGDS[kgds::kProjection], 3);
        put_field_number(143, 1607, -85); // 85 N reaches over the pole
    });
    user([] {
        EXPECT_EQ(bar(143, 1607), -40);
        EXPECT_FLOAT_EQ(KGDBLK.FLATCNT, 40);
        put_front_tab(kDesigner, 142);
    });
    user([] {
        put_field_number(142, 1601, -90); // beyond the bar
        EXPECT_EQ(bar(142, 1601), -40);
        put_field_number(142, 1601, -89);
    });
    user([] {
        EXPECT_FLOAT_EQ(KGDBLK.FLATCNT, 89);
        EXPECT_EQ(KGDBLK.KGDS[kgds::kProjection], 5);
        post_event(kEventButton, {kDesigner, kCancel});
    });
    Call c;
    c.run();
    EXPECT_EQ(c.status, kMapDesignCancelled);
}

// No OK follows Clear: the button ends the designer by itself with kNoFailure. The bar moved to 50
// N beforehand must leave no trace in the grid or in the caller's values.
TEST_F(Designer, ClearGoesBackToTheDataFilesGrid) {
    const NavBlk own = NAVBLK;
    user([] { put_field_number(141, 1598, -50); });
    press(kClear);
    Call c;
    c.run();
    EXPECT_EQ(c.status, kNoFailure);
    EXPECT_FALSE(KGDBLK.CGRFLG);
    EXPECT_EQ(KGDBLK.KGDS, KGDBLK.saved_KGDS);
    EXPECT_EQ(NAVBLK.IXE, own.IXE);
    EXPECT_EQ(NAVBLK.IPJTYP, own.IPJTYP);
    EXPECT_EQ(c.lat, 40);
    EXPECT_EQ(c.lon, 100);
    EXPECT_EQ(c.distance, 20);
}

// Both file answers are queued before run(), the first for Save As and the second for Open. The
// distance changed to 12 in between must return to 20, and bar position 263 comes back as 360 -
// 263 = 97 W. A good file also ends the designer without OK.
TEST_F(Designer, SavedFileOpensToTheSameGrid) {
    Kgds saved{};
    user([] { put_front_tab(kDesigner, 143); });
    user([] {
        put_field_number(143, 1608, 263);
        put_field_number(143, 1607, -41);
    });
    script_file_dialog("MINE.GRD");
    press(kSaveAs);
    user([&] {
        saved = KGDBLK.custom_KGDS;
        // Something else before the file is opened again.
        put_field_number(143, 1609, 12);
    });
    script_file_dialog("MINE.GRD");
    press(kOpen);
    Call c;
    c.run();
    EXPECT_EQ(c.status, kNoFailure);
    EXPECT_EQ(KGDBLK.KGDS, saved);
    EXPECT_EQ(KGDBLK.KGDS[kgds::kProjection], 3);
    EXPECT_FLOAT_EQ(c.lat, 41);
    EXPECT_NEAR(c.lon, 97, 0.001);
    EXPECT_EQ(c.ew, 'W');
    EXPECT_FLOAT_EQ(c.distance, 20);
    std::ifstream in(resolve("USER\\MINE.GRD"));
    int32_t lines = 0;
    for (std::string l; std::getline(in, l);)
        ++lines;
    EXPECT_EQ(lines, 103);
}

// The three file answers are used in turn by the two Opens and the Save As. The final Cancel
// deciding the status shows that none of them closed the designer. The neighbouring configuration
// file is compared to show that nothing wrote over it.
TEST_F(Designer, CancelledOrRefusedOpenKeepsTheDesigner) {
    folder_.write("USER/NIMBCFG.DAT", "kept as it is\n");
    folder_.write("USER/BAD.GRD", "         1\n         2\n");
    script_file_dialog("");
    press(kOpen);
    script_file_dialog("BAD.GRD");
    press(kOpen);
    script_file_dialog("../OUT.GRD");
    press(kSaveAs);
    press(kCancel);
    Call c;
    c.run();
    EXPECT_EQ(c.status, kMapDesignCancelled);
    EXPECT_EQ(text_of("USER\\NIMBCFG.DAT"), "kept as it is\n");
    EXPECT_TRUE(runlog::captured_contains("BAD.GRD"));
    EXPECT_TRUE(runlog::captured_contains("The custom grid file must be in the USER folder"));
    EXPECT_FALSE(std::filesystem::exists(resolve("OUT.GRD")));
}

} // namespace

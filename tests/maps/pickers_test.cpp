// The map pickers: their pen, the step and grid tables, and scripted
// sessions of the area, point and line pickers on a latitude/longitude
// grid with a one-square outline file.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "core/nav/earth.h"
#include "core/nav/records.h"
#include "kit/child_windows.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/recorder.h"
#include "maps/map_fixture.h"
#include "maps/picker_map.h"
#include "maps/picker_pen.h"
#include "maps/pickers.h"
#include "maps/transforms.h"

using namespace nimbo;
using namespace nimbo::testing;

namespace {

constexpr int32_t kWhite = 0xFFFFFF, kBlack = 0, kYellow = 0x00FFFF;

// Half-degree points from 60 N, 130 W to the equator at 70 W.
Kgds picker_grid() {
    return {0, 121, 121, 60000, -130000, 128, 0, -70000, 500, 500, 64};
}

int32_t child() {
    const auto open = child_windows();
    return open.empty() ? -1 : open.front().handle;
}

// The user: a step that runs when the picker waits.
void user(std::function<void()> step) {
    script_user_step(std::move(step));
}
void drag(float x1, float y1, float x2, float y2) {
    user_mouse(child(), kEventMouseDown, x1, y1);
    user_mouse(child(), kEventMouseMove, x2, y2);
    user_mouse(child(), kEventMouseUp, x2, y2);
}
void press_button(int32_t dialog, int32_t button) {
    user([=] { post_event(kEventButton, {dialog, button}); });
}

// Earth position (longitude positive west) of a world position of the
// picker, through its inverse transform.
void earth(float x, float y, float& lat, float& lon) {
    float gx = x, gy = y;
    CTRANSO({&gx, 1}, {&gy, 1}, 1, 1, 2);
    const auto& inv = PNLBLK.picker_inverse;
    const NavBlk& n = NAVBLK;
    W3FB05(gx + static_cast<float>(inv.IXWST) - n.GPOLEI,
           gy + static_cast<float>(inv.IYSTH) - n.GPOLEJ, n.GMESHL, n.GLONVT, n.ALAT11, n.ALON11,
           n.TRULAT, n.IPJTYP, lat, lon);
}

// Pixel (from the top left) of the picker at a world position.
void to_image(float x, float y, int32_t& ix, int32_t& iy) {
    WindowSelect(child());
    IGrUnitsToPixels(x, y, ix, iy);
    iy = window_image(child()).height() - 1 - iy;
}

// Pixel (from the top left) of the picker at an earth position, through
// its forward transform.
void pixel(float lat, float lon, int32_t& ix, int32_t& iy) {
    const auto& f = PNLBLK.picker_forward;
    const maps::GridPos g = maps::to_grid(lat, lon);
    float x = g.x - static_cast<float>(f.IXWST), y = g.y - static_cast<float>(f.IYSTH);
    CTRANS1({&x, 1}, {&y, 1}, f.IXEST - f.IXWST + 2, f.IYNTH - f.IYSTH + 2);
    to_image(x, y, ix, iy);
}

// True when the colour is within one pixel of the position in the picker.
bool child_colour_near(float lat, float lon, int32_t rgb) {
    int32_t ix = 0, iy = 0;
    pixel(lat, lon, ix, iy);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if ((window_pixel(child(), ix + dx, iy + dy) & 0xFFFFFF) == rgb) return true;
    return false;
}

// The numbers of the first captured line that starts with `label`.
std::vector<float> logged(const std::string& label) {
    for (const std::string& l : runlog::captured())
        if (l.rfind(label, 0) == 0) {
            std::istringstream s(l.substr(label.size()));
            std::vector<float> v;
            float x = 0;
            while (s >> x)
                v.push_back(x);
            return v;
        }
    return {};
}

struct Area {
    float lat = -1, lon = -1, distance = -1;
    char ns = '?', ew = '?';
    MapPickStatus status = MapPickStatus::from_number(-1);
    void pick() { MAPSELECTPLAN(lat, ns, lon, ew, distance, status); }
};

class Pickers : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        write_square_outline("WRLD1.MAP");
        write_square_outline("WORLD.MAP");
        open(picker_grid());
        clear_events();
    }
    void TearDown() override {
        clear_events();
        MapFixture::TearDown();
    }
};

TEST(PickerPen, DecodesTheStrokeCodesAtOnce) {
    PLOTMAPSELECT(999, 999, 999); // whatever came before has ended
    Recorder r;
    PLOTMAPSELECT(0.2f, 0.2f, 0); // first of a drawing: a dot
    PLOTMAPSELECT(0.3f, 0.3f, 0); // later: a line
    PLOTMAPSELECT(0.4f, 0.4f, 3); // a move
    PLOTMAPSELECT(-191, 0.5f, 2); // left of -190: skipped
    PLOTMAPSELECT(999, 999, 999); // nothing, and a new drawing
    PLOTMAPSELECT(0.6f, 0.6f, 0); // a dot again
    std::vector<std::string> names;
    for (const KitCall& c : r.calls())
        if (c.name == "IGrMoveTo" || c.name == "IGrLineTo")
            names.push_back(c.name + "(" + std::to_string(std::lround(c.args[0] * 10)) + ")");
    EXPECT_EQ(names, (std::vector<std::string>{"IGrMoveTo(2)", "IGrLineTo(2)", "IGrLineTo(3)",
                                               "IGrMoveTo(4)", "IGrMoveTo(6)", "IGrLineTo(6)"}));
}

TEST(PickerTables, StepsAndGridIntervals) {
    for (const auto& [d, after] : std::vector<std::pair<float, float>>{
             {60, 35}, {45, 25}, {35, 20}, {25, 15}, {15, 10}, {7, 4.5f}, {2.5f, 0}})
        EXPECT_FLOAT_EQ(d - picker_step(d), after) << d;
    for (const auto& [span, interval] :
         std::vector<std::pair<float, int32_t>>{{39.9f, 5}, {79.9f, 10}, {100, 20}, {120, 30}})
        EXPECT_EQ(maps::picker_grid_plan(span).interval, interval) << span;
}

TEST_F(Pickers, AreaDragGivesTheRectanglesCentreAndSize) {
    QImage before, banded;
    user([&] {
        // The first map: the grid centre, the whole grid.
        const std::vector<float> v = logged("FLAT,FLON,BLOWUP,YJ,XI");
        ASSERT_EQ(v.size(), 5u);
        EXPECT_NEAR(v[0], 30, 0.01);
        EXPECT_NEAR(v[1], 100, 0.01);
        EXPECT_EQ(v[2], 0);
        // The square's corners white, its inside black.
        for (const auto& p : {std::pair{35.f, 95.f}, {35.f, 105.f}, {45.f, 105.f}})
            EXPECT_TRUE(child_colour_near(p.first, p.second, kWhite)) << p.first << " " << p.second;
        int32_t ix = 0, iy = 0;
        pixel(37.5f, 97.5f, ix, iy);
        EXPECT_EQ(window_pixel(child(), ix, iy), kBlack);
        before = window_image(child());
        user_mouse(child(), kEventMouseDown, 0.3f, 0.3f);
        user_mouse(child(), kEventMouseMove, 0.6f, 0.7f);
    });
    user([&] {
        banded = window_image(child());
        // The band is yellow on the black map: its corner at the cursor.
        int32_t ix = 0, iy = 0;
        to_image(0.6f, 0.45f, ix, iy);
        EXPECT_EQ(window_pixel(child(), ix, iy), kYellow);
        // Back to the press point: the band is gone, every pixel as it was.
        user_mouse(child(), kEventMouseMove, 0.3f, 0.3f);
    });
    user([&] {
        QImage now = window_image(child());
        // Only the press point's one-pixel band is left.
        int32_t differing = 0;
        for (int32_t y = 0; y < now.height(); ++y)
            for (int32_t x = 0; x < now.width(); ++x)
                differing += now.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(differing, 1);
        user_mouse(child(), kEventMouseMove, 0.6f, 0.7f);
        user_mouse(child(), kEventMouseUp, 0.6f, 0.7f);
    });
    press_button(134, 1530);
    Area a;
    a.pick();
    ASSERT_EQ(a.status, kNoFailure);
    float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    earth(0.3f, 0.3f, lat1, lon1);
    earth(0.6f, 0.7f, lat2, lon2);
    EXPECT_NEAR(a.distance, std::fabs(lat1 - lat2), 1e-4);
    EXPECT_NEAR(a.lat, std::fabs(0.5f * (lat1 + lat2)), 1e-4);
    EXPECT_NEAR(a.lon, 0.5f * (lon1 + lon2), 1e-4); // west of Greenwich
    EXPECT_EQ(a.ns, 'N');
    EXPECT_EQ(a.ew, 'W');
    EXPECT_TRUE(child_windows().empty());
}

TEST_F(Pickers, CancelAndOkBeforeADrag) {
    // OK before any drag: zeros, the letters as they were.
    press_button(134, 1530);
    Area a;
    a.pick();
    EXPECT_EQ(a.status, kNoFailure);
    EXPECT_EQ(a.lat, 0);
    EXPECT_EQ(a.lon, 0);
    EXPECT_EQ(a.distance, 0);
    EXPECT_EQ(a.ns, '?');
    // Cancel after a drag: the values untouched, the letters taken at once.
    user([] { drag(0.3f, 0.3f, 0.6f, 0.7f); });
    press_button(134, 1531);
    Area b;
    b.pick();
    EXPECT_EQ(b.status, kMapPickCancelled);
    EXPECT_EQ(b.lat, -1);
    EXPECT_EQ(b.distance, -1);
    EXPECT_EQ(b.ns, 'N');
    EXPECT_EQ(b.ew, 'W');
    // Nothing left to answer: the close request cancels.
    Area c;
    c.pick();
    EXPECT_EQ(c.status, kMapPickCancelled);
}

// The picker's window is drawn to its own scale: the main window's scales
// and the navigation's thinned copies are as they were once it is closed,
// by Cancel, by OK or by the window's close.
TEST_F(Pickers, ClosedPickersLeaveTheMainWindowsScales) {
    struct Ending {
        const char* what;
        int32_t area, line, point; // the buttons, 0: the close request
    } endings[] = {{"Cancel", 1531, 1547, 1559}, {"OK", 1530, 1546, 1558}, {"close", 0, 0, 0}};
    const auto end_with = [](int32_t dialog, int32_t button) {
        user([=] { drag(0.3f, 0.3f, 0.6f, 0.7f); });
        if (button != 0) press_button(dialog, button);
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        PNLBLK.aspect = 1.625f, PNLBLK.sx = 1.0f / 1300, PNLBLK.sy = 1.0f / 800;
        NAVBLK.thin_nx = 61, NAVBLK.thin_ny = 61, NAVBLK.thin_mesh = 111.0f;
        const auto unchanged = [] {
            EXPECT_FLOAT_EQ(PNLBLK.aspect, 1.625f);
            EXPECT_FLOAT_EQ(PNLBLK.sx, 1.0f / 1300);
            EXPECT_FLOAT_EQ(PNLBLK.sy, 1.0f / 800);
            EXPECT_EQ(NAVBLK.thin_nx, 61);
            EXPECT_EQ(NAVBLK.thin_ny, 61);
            EXPECT_FLOAT_EQ(NAVBLK.thin_mesh, 111.0f);
        };
        end_with(134, e.area);
        Area().pick();
        unchanged();
        end_with(135, e.line);
        float v[4];
        char l[4];
        MapPickStatus status;
        MAPSELECTCROS(v[0], l[0], v[1], l[1], v[2], l[2], v[3], l[3], status);
        unchanged();
        end_with(136, e.point);
        MAPSELECTTSHBT(v[0], l[0], v[1], l[1], status);
        unchanged();
    }
}

TEST_F(Pickers, ASecondDragWaitsForClear) {
    QImage after_first;
    user([&] { drag(0.3f, 0.3f, 0.6f, 0.7f); });
    user([&] {
        WDialogSelect(134);
        EXPECT_GT(WDialogGetReal(1459), 0); // filled
        after_first = window_image(child());
        // Mouse outside the area, and a second drag: nothing changes.
        user_mouse(child(), kEventMouseDown, 1.2f, 0.5f);
        drag(0.1f, 0.1f, 0.2f, 0.9f);
        EXPECT_EQ(pending_events(), 1); // the press alone is reported
    });
    float distance = 0;
    user([&] {
        EXPECT_EQ(window_image(child()), after_first);
        WDialogSelect(134);
        distance = WDialogGetReal(1459);
        post_event(kEventButton, {134, 1460}); // Clear
    });
    user([&] {
        // South to north after Clear: the same size as north to south.
        drag(0.6f, 0.7f, 0.3f, 0.3f);
    });
    user([&] {
        WDialogSelect(134);
        EXPECT_NEAR(WDialogGetReal(1459), distance, 1e-3);
        post_event(kEventButton, {134, 1530});
    });
    Area a;
    a.pick();
    EXPECT_EQ(a.status, kNoFailure);
    EXPECT_NEAR(a.distance, distance, 1e-3);
}

TEST_F(Pickers, ZoomAndPanFollowTheStepTable) {
    float d0 = 0;
    user([&] {
        d0 = logged("FLAT,FLON,BLOWUP,YJ,XI").at(2);
        runlog::clear_captured();
        post_event(kEventButton, {134, 1528}); // Pan Up from the whole grid
    });
    for (int32_t k = 0; k < 8; ++k)
        press_button(134, 1528);
    user([&] {
        // Eight more steps of at least 2.5 degrees from 30 N: held at 90.
        std::vector<float> last;
        for (const std::string& l : runlog::captured())
            if (l.rfind("FLAT,FLON,BLOWUP,YJ,XI", 0) == 0) {
                std::istringstream s(l.substr(22));
                last.assign(3, 0);
                s >> last[0] >> last[1] >> last[2];
            }
        ASSERT_EQ(last.size(), 3u);
        EXPECT_EQ(last[0], 90);
        post_event(kEventButton, {134, 1531});
    });
    Area a;
    a.pick();
    EXPECT_EQ(d0, 0);
}

TEST_F(Pickers, PointFollowsTheCursorUntilPressed) {
    struct Point {
        float lat = -1, lon = -1;
        char ns = '?', ew = '?';
        MapPickStatus status = MapPickStatus::from_number(-1);
    };
    // No move, no press: zeros.
    press_button(136, 1558);
    Point p;
    MAPSELECTTSHBT(p.lat, p.ns, p.lon, p.ew, p.status);
    EXPECT_EQ(p.status, kNoFailure);
    EXPECT_EQ(p.lat, 0);
    EXPECT_EQ(p.lon, 0);
    EXPECT_TRUE(runlog::captured_contains("MAPSELECTTSHBT: MAPFIL = MAPFIL\\WORLD.MAP"));
    // The cursor shown last, then a press, then a second press.
    float lat = 0, lon = 0;
    user([&] {
        user_mouse(child(), kEventMouseMove, 0.2f, 0.2f);
        user_mouse(child(), kEventMouseDown, 0.4f, 0.5f);
        user_mouse(child(), kEventMouseUp, 0.4f, 0.5f);
        user_mouse(child(), kEventMouseMove, 0.9f, 0.9f); // reports are off
        user_mouse(child(), kEventMouseDown, 0.7f, 0.6f);
    });
    user([&] {
        earth(0.7f, 0.6f, lat, lon);
        post_event(kEventButton, {136, 1558});
    });
    Point q;
    MAPSELECTTSHBT(q.lat, q.ns, q.lon, q.ew, q.status);
    EXPECT_EQ(q.status, kNoFailure);
    EXPECT_NEAR(q.lat, lat, 1e-4);
    EXPECT_NEAR(q.lon, lon, 1e-4);
    EXPECT_EQ(q.ns, 'N');
    EXPECT_EQ(q.ew, 'W');
}

TEST_F(Pickers, LineIsTheDraggedStartAndEnd) {
    float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    user([&] {
        earth(0.2f, 0.8f, lat1, lon1);
        earth(0.8f, 0.1f, lat2, lon2);
        drag(0.2f, 0.8f, 0.8f, 0.1f);
        post_event(kEventButton, {135, 1546});
    });
    float a = 0, b = 0, c = 0, d = 0;
    char ns1 = '?', ew1 = '?', ns2 = '?', ew2 = '?';
    MapPickStatus status = MapPickStatus::from_number(-1);
    MAPSELECTCROS(a, ns1, b, ew1, c, ns2, d, ew2, status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_NEAR(a, lat1, 1e-4);
    EXPECT_NEAR(b, lon1, 1e-4);
    EXPECT_NEAR(c, lat2, 1e-4);
    EXPECT_NEAR(d, lon2, 1e-4);
    EXPECT_EQ(std::string({ns1, ew1, ns2, ew2}), "NWNW");
}

TEST_F(Pickers, MissingMapFileLeavesTheGrid) {
    std::filesystem::remove(resolve("MAPFIL\\WRLD1.MAP"));
    user([] { post_event(kEventButton, {134, 1460}); }); // Clear: a second pass
    press_button(134, 1531);
    Area a;
    a.pick();
    int32_t boxes = 0;
    for (const std::string& l : runlog::captured())
        boxes += l.find("ERROR - MAPFILE MAPFIL\\WRLD1.MAP NOT FOUND") != std::string::npos;
    EXPECT_EQ(boxes, 4); // before and after the box, on both passes
}

} // namespace

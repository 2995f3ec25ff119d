// Outline figures, the exclusive-or plot mode, and the mouse over a child
// window's drawing area.
#include <QImage>
#include <gtest/gtest.h>

#include "kit/child_windows.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/figures.h"
#include "kit/surface.h"
#include "support/fixtures.h"

namespace {

using namespace nimbo;

constexpr int32_t kYellow = 0x00FFFF, kBlack = 0, kWhite = 0xFFFFFF;

// The colour of the main window's pixel at a world position.
int32_t colour_at(float x, float y) {
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(x, y, ix, iy);
    return window_pixel(kMainWindow, ix, window_image(kMainWindow).height() - 1 - iy);
}

class Figures : public nimbo::testing::NimboTest {
  protected:
    Figures() {
        close_all_windows();
        open_window(kMainWindow, 200, 100);
        WindowSelect(kMainWindow);
        IGrUnits(0, 0, 1, 1);
        WindowClear(kBlack);
        // Something to draw over: a white line across.
        IGrColourN(kWhite);
        IGrMoveTo(0, 0.5f);
        IGrLineTo(1, 0.5f);
    }
    ~Figures() override {
        clear_events();
        close_all_windows();
    }
};

TEST_F(Figures, ExclusiveOrFiguresDrawnTwiceGiveThePictureBack) {
    const QImage before = window_image(kMainWindow);
    IGrColourN(kYellow);
    IGrFillPattern(0);
    IGrPlotMode(kPlotXor);
    const auto figures = [] {
        IGrRectangle(0.1f, 0.2f, 0.6f, 0.8f);
        IGrJoin(0.2f, 0.1f, 0.9f, 0.9f);
        IGrMarker(0.5f, 0.5f, 6);
        IGrMoveTo(0.05f, 0.05f);
        IGrLineTo(0.05f, 0.95f);
    };
    figures();
    // Each pixel of a figure turned once: the rectangle's corners are
    // yellow on black; where it crosses the white line, blue.
    EXPECT_EQ(colour_at(0.1f, 0.2f), kYellow);
    EXPECT_EQ(colour_at(0.1f, 0.5f), 0xFF0000);
    EXPECT_NE(window_image(kMainWindow), before);
    figures();
    EXPECT_EQ(window_image(kMainWindow), before);
}

TEST_F(Figures, HollowAndFilledRectangles) {
    IGrColourN(kYellow);
    IGrFillPattern(0);
    IGrRectangle(0.1f, 0.1f, 0.3f, 0.3f);
    IGrFillPattern(4);
    IGrRectangle(0.6f, 0.1f, 0.8f, 0.3f);
    EXPECT_EQ(colour_at(0.2f, 0.2f), kBlack);
    EXPECT_EQ(colour_at(0.3f, 0.3f), kYellow);
    EXPECT_EQ(colour_at(0.7f, 0.2f), kYellow);
}

TEST_F(Figures, ChildWindowReportsTheMouseOnlyWhenAsked) {
    int32_t h = 0;
    WindowOpenChild(h, "Picker", 150, 0, 100, 50);
    ASSERT_TRUE(window_exists(h));
    EXPECT_EQ(window_pixel(h, 10, 10), kBlack);
    WindowSelect(h);
    IGrUnits(0, 0, 1, 1);
    user_mouse(h, kEventMouseUp, 0.5f, 0.5f);   // no press before it
    user_mouse(h, kEventMouseMove, 0.5f, 0.5f); // moves not reported
    user_mouse(h, kEventMouseDown, 1.5f, 0.5f); // outside
    EXPECT_EQ(pending_events(), 0);
    user_mouse(h, kEventMouseDown, 0.25f, 0.5f);
    user_mouse(h, kEventMouseUp, 0.25f, 0.5f); // releases not reported yet
    ISetOption(kReportMouseRelease, 1);
    ISetOption(kReportMouseMove, 1);
    user_mouse_pixel(h, kEventMouseDown, 0, 0); // the top left corner
    user_mouse_pixel(h, kEventMouseMove, 50, 25);
    user_mouse_pixel(h, kEventMouseUp, 50, 25, 2); // another button than pressed
    user_mouse_pixel(h, kEventMouseUp, 50, 25);
    ISetOption(kReportMouseRelease, 0);
    ISetOption(kReportMouseMove, 0);
    std::vector<std::tuple<int32_t, int32_t, float, float>> got;
    int32_t kind = 0;
    EventMessage m;
    for (WMessagePeek(kind, m); kind != kEventNone; WMessagePeek(kind, m)) {
        EXPECT_EQ(m.win, h);
        got.emplace_back(kind, m.value1, m.x, m.y);
    }
    EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, float, float>>{
                       {kEventMouseDown, 1, 0.25f, 0.5f},
                       {kEventMouseDown, 1, 0.0f, 1.0f},
                       {kEventMouseMove, 0, 0.5f, 0.5f},
                       {kEventMouseUp, 1, 0.5f, 0.5f}}));
    WindowCloseChild(h);
    EXPECT_FALSE(window_exists(h));
    EXPECT_TRUE(child_windows().empty());
}

} // namespace

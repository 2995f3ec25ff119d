// Lines typed one after another into the window: a plan view after a
// point view is titled with its own level, a section after a skew-T
// breaks its lines at its own labels only, as when it is drawn alone, a
// field after a section and a change of panels or size is a plan view,
// and a file word before a field draws the field from that file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/nav/records.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "support/window_fixture.h"

// After the program headers: Qt's keywords are macros.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

#include "support/pictures.h"

namespace nimbo {
namespace {

class LineSequenceWindow : public testing::WindowTest {};

// After SKEW the plan view's title names 500 hPa, the level drawn, not the
// 1000 hPa where the sounding's profile began.
TEST_F(LineSequenceWindow, ThePlanViewAfterASkewTNamesItsLevel) {
    if (!open_sample()) GTEST_SKIP() << "no map outlines";
    type("skew lat40.61n lon100.55w");
    runlog::clear_captured();
    type("hght 500");
    EXPECT_TRUE(runlog::captured_contains(" SMPA:LVL= 500:UNIT=M :FHR=  12"));
    EXPECT_FALSE(runlog::captured_contains("LVL=1000"));
}

// The section drawn first (nothing before it but the map), then again after
// two plan views and a skew-T: the same picture, its lines broken at its own
// labels only.
TEST_F(LineSequenceWindow, ASectionAfterASkewTIsDrawnAsAlone) {
    if (!open_sample()) GTEST_SKIP() << "no map outlines";
    for (const char* set_up : {"xsct 40 100 35 80", "tsct 40 100"}) {
        SCOPED_TRACE(set_up);
        type("plan");
        type(set_up);
        type("temp");
        const QImage alone = window_image(kMainWindow).copy();
        type("plan");
        type("hght 500");
        type("temp 850");
        type("skew lat40.61n lon100.55w");
        type(set_up);
        type("temp");
        EXPECT_EQ(testing::pixels_apart(window_image(kMainWindow), alone), 0);
    }
}

// A time or cross section on display, then the panels changed (four from
// one, one from four) or the window resized, at 640 x 480, 800 x 600 and
// the whole screen: the next field is a plan view in the current panel,
// the picture the same line draws after PLAN, not the section's lines
// over the map.
TEST_F(LineSequenceWindow, AFieldAfterASectionAndAPanelChangeIsAPlanView) {
    if (!open_sample()) GTEST_SKIP() << "no map outlines";
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        int w, h;
        const char* layout;
        const char* section;
        const char* change; // a panel switch, or "" for a resize
    } cases[] = {{640, 480, "1pnl", "tsct 40 100", "4pnl"},
                 {800, 600, "1pnl", "xsct 45 120 35 75", "4pnl"},
                 {1600, 1000, "1pnl", "tsct 40 100", "4pnl"},
                 {800, 600, "4pnl", "tsct 40 100", "1pnl"},
                 {1600, 1000, "4pnl", "xsct 45 120 35 75", "1pnl"},
                 {800, 600, "1pnl", "xsct 45 120 35 75", ""},
                 {640, 480, "4pnl", "tsct 40 100", ""}};
    const auto size_to = [&](int w, int h) {
        window().setGeometry(room.x(), room.y(), std::min(w, room.width()),
                             std::min(h, room.height()));
        settle();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.layout + " " +
                     c.section + " " + c.change);
        type(c.layout);
        size_to(c.w, c.h);
        if (std::string(c.layout) == "4pnl") type("win2");
        type(c.section);
        type("temp");
        ASSERT_GT(MODBLK.xsect_size * MODBLK.tsect_size, 1) << "no section shown";
        if (*c.change) {
            type(c.change);
            if (std::string(c.change) == "4pnl") type("win1");
        } else {
            size_to(c.w + 200, c.h + 150);
        }
        type("hght 500");
        const QImage drawn = window_image(current_window()).copy();
        type("plan");
        type("hght 500");
        EXPECT_EQ(testing::pixels_apart(window_image(current_window()), drawn), 0);
    }
}

// "FIL1 HGHT 500" from a second file draws what "HGHT 500" draws on the
// first, its title rows whole; the status bar gives the file's hours.
TEST_F(LineSequenceWindow, AFileWordBeforeAFieldDrawsIt) {
    if (!open_sample()) GTEST_SKIP() << "no map outlines";
    std::filesystem::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD",
                               folder_.path() / "DATA" / "SECOND.PGD");
    for (int k = 0; k < 4; ++k)
        script_followup_answer("X");
    type("open second.pgd");
    type("fil1 hght 500");
    const QImage from_word = window_image(kMainWindow).copy();
    std::string status;
    for (QLabel* l : window().statusBar()->findChildren<QLabel*>())
        status += l->text().toStdString() + "|";
    EXPECT_NE(status.find("FHRS=   0/  24"), std::string::npos) << status;
    type("plan");
    type("hght 500");
    EXPECT_EQ(testing::pixels_apart(from_word, window_image(kMainWindow)), 0);
}

} // namespace
} // namespace nimbo

// Lines typed one after another into the window: a plan view after a
// point view is titled with its own level, a section after a skew-T
// breaks its lines at its own labels only, as when it is drawn alone, and
// a file word before a field draws the field from that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/runlog.h"
#include "kit/surface.h"
#include "support/window_fixture.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>
#include <QLabel>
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

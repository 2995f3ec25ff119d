// Contour labels drawn by whole command lines over the map: nothing but the
// background within two pixels of a label's text, whatever else the
// picture holds (map outlines, another field's lines, the degree labels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/run_flags.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "shell/entry.h"
#include "support/fixtures.h"
#include "support/label_checks.h"
#include "support/maps.h"
#include "support/started_program.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;

namespace {

class LabelClearance : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        NIMBO_REQUIRE_CONVERTED_MAPS();
        ASSERT_NO_FATAL_FAILURE(nimbo::testing::start_on_sample(folder_.path()));
        AUTFLG = true;
        ASSERT_EQ(nimbo::testing::command_line("OPEN SAMPLE.PGD", true), kNoFailure);
    }
    void TearDown() override { shut_down(); }
};

TEST_F(LabelClearance, NoOtherInkNextToALabel) {
    struct Case {
        const char* area;
        const char* line;
    };
    for (const Case& c : {
             Case{"AREA 0 0 0", "PMSL MSL F012 C004 & HGHT LDIF LAYR 1000 500 F012 C060"},
             Case{"AREA 40 95 30", "HGHT 500 F012 & TEMP 500 F012"},
             Case{"AREA 35 85 15", "PMSL MSL F012 C002 & TEMP 850 F012 C002"},
             Case{"AREA 0 0 0", "HGHT 500 F012"},
         }) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(nimbo::testing::command_line(c.area, true), kNoFailure);
        ASSERT_EQ(nimbo::testing::command_line(c.line, true), kNoFailure);
        const QImage picture = window_image(kMainWindow);
        picture.save(QString::fromStdString((folder_.path() / "LABELS.PNG").string()));
        const std::vector<std::string> crowded =
            nimbo::testing::crowded_labels(picture, LABEL_BOARD, CLRSTA.background_rgb);
        for (const std::string& s : crowded)
            ADD_FAILURE() << s;
    }
}

} // namespace

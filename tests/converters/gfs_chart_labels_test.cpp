// The contour labels of daily charts of the shared GFS run, drawn as the
// program draws them: each clear of every other label, of the other lines
// of its chart and of the lines of the chart under an overlay; and each
// chart with most of its lines labelled.

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "graphics/label_layout.h"
#include "kit/surface.h"
#include "support/label_checks.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

using GfsChartLabels = StartedGfsRun;

TEST_F(GfsChartLabels, HeightsAndAnOverlayOfPressureAndThickness) {
    ASSERT_EQ(nimbo::testing::command_line("HGHT 500"), 0);
    window_image(kMainWindow).save(QString::fromStdString((folder_.path() / "H.PNG").string()));
    auto per_field = nimbo::testing::expect_labels_clear(LABEL_BOARD);
    ASSERT_EQ(per_field.size(), 1u);
    EXPECT_GE(per_field.begin()->second, 10);

    ASSERT_EQ(nimbo::testing::command_line("PMSL MSL & HGHT LDIF LAYR 1000 500"), 0);
    per_field = nimbo::testing::expect_labels_clear(LABEL_BOARD);
    ASSERT_EQ(per_field.size(), 2u);
    for (const auto& [field, labels] : per_field)
        EXPECT_GE(labels, 10) << "field " << field;
}

} // namespace

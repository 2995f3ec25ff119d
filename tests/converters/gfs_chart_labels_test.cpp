// The contour labels of daily charts of the shared GFS run, drawn as the
// program draws them: each clear of every other label, of the other lines
// of its chart and of the lines of the chart under an overlay; and each
// chart with most of its lines labelled.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "support/label_checks.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

using GfsChartLabels = StartedGfsRun;

TEST_F(GfsChartLabels, HeightsAndAnOverlayOfPressureAndThickness) {
    ASSERT_EQ(nimbo::testing::command_line("HGHT 500"), kNoFailure);
    window_image(kMainWindow).save(QString::fromStdString((folder_.path() / "H.PNG").string()));
    auto per_field = nimbo::testing::expect_labels_clear(LABEL_BOARD);
    ASSERT_EQ(per_field.size(), 1u);
    EXPECT_GE(per_field.begin()->second, 10);

    ASSERT_EQ(nimbo::testing::command_line("PMSL MSL & HGHT LDIF LAYR 1000 500"), kNoFailure);
    per_field = nimbo::testing::expect_labels_clear(LABEL_BOARD);
    ASSERT_EQ(per_field.size(), 2u);
    for (const auto& [field, labels] : per_field)
        EXPECT_GE(labels, 10) << "field " << field;
}

// Nothing crosses a label: neither the lines of a field drawn after it
// (another colour) nor the map's outlines under it. Inside every label's
// box (its margin left out) lies the ink of one colour only, its own.
TEST_F(GfsChartLabels, NoLineCrossesALabel) {
    ASSERT_EQ(nimbo::testing::command_line("HGHT 500 & TEMP 500"), kNoFailure);
    const QImage picture = window_image(kMainWindow);
    picture.save(QString::fromStdString((folder_.path() / "HT.PNG").string()));
    const int32_t background = CLRSTA.background_rgb;
    int32_t labels = 0;
    for (const BoardBox& b : LABEL_BOARD.boxes()) {
        if (b.line < 0) continue; // the map's own labels
        ++labels;
        std::set<QRgb> ink;
        for (int y = static_cast<int>(std::ceil(b.box.y0)) + 1; y < b.box.y1 - 1; ++y)
            for (int x = static_cast<int>(std::ceil(b.box.x0)) + 1; x < b.box.x1 - 1; ++x) {
                const QRgb c = picture.pixel(x, picture.height() - 1 - y) & 0xFFFFFF;
                if (static_cast<int32_t>(c) != background) ink.insert(c);
            }
        EXPECT_LE(ink.size(), 1u) << "the label of field " << b.field << " line " << b.line
                                  << " at " << b.box.x0 << "," << b.box.y0;
    }
    EXPECT_GE(labels, 20);
}

// The run in main windows of several sizes.
class GfsChartLabelsSized : public StartedGfsRun,
                            public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {
  protected:
    std::pair<int32_t, int32_t> window_size() const override { return GetParam(); }
};

// Over areas of the run, the labels stand whole inside the map, nothing
// but the background within two pixels of their text: no degree label, no
// outline, no other line; heights alone, and thickness over sea-level
// pressure, whose labels keep clear of the isobars and coastlines on the
// whole globe as on a regional grid.
TEST_P(GfsChartLabelsSized, LabelsWholeAndClearAtTheMapsEdges) {
    for (const char* area : {"", "AREA 40 95 30", "AREA 40 100 25", "AREA 45 90 20",
                             "AREA 50 10 25", "AREA 0 0 0", "AREA 0 180 360"})
        for (const char* line : {"HGHT 500", "PMSL MSL C004 & HGHT LDIF LAYR 1000 500 C060"}) {
            SCOPED_TRACE(std::string(area) + " " + line);
            if (*area) {
                ASSERT_EQ(nimbo::testing::command_line(area), kNoFailure);
            }
            ASSERT_EQ(nimbo::testing::command_line(line), kNoFailure);
            const QImage picture = window_image(kMainWindow);
            for (const std::string& s :
                 nimbo::testing::crowded_labels(picture, LABEL_BOARD, CLRSTA.background_rgb))
                ADD_FAILURE() << s;
            const PixelBox map = map_area();
            for (const BoardBox& b : LABEL_BOARD.boxes()) {
                if (b.line < 0) continue;
                EXPECT_GE(b.box.x0, map.x0) << b.box.y0;
                EXPECT_LE(b.box.x1, std::min(map.x1, static_cast<float>(picture.width())))
                    << b.box.y0;
                EXPECT_GE(b.box.y0, map.y0) << b.box.x0;
                EXPECT_LE(b.box.y1, map.y1) << b.box.x0;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, GfsChartLabelsSized,
                         ::testing::Values(std::pair{1300, 800}, std::pair{1600, 1000},
                                           std::pair{1024, 768}, std::pair{800, 600}));

} // namespace

// The whole globe of the shared GFS run, as it opens and after "AREA 0 0 0":
// with a fill, with contours alone and with barbs, every one of its 360
// degrees is drawn (the first column again east of the last), the map
// beside the colour key's column and the fill to the map's east edge.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "core/state/panels.h"
#include "graphics/records.h"
#include "kit/presentation.h"
#include "kit/surface.h"
#include "planview/plot_positions.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

using GfsWholeGlobe = StartedGfsRun;

// The picture's column (from the left) of a full-resolution grid column of
// the window on display.
int pixel_column(float column) {
    const int32_t s = std::max(SUBWIN.ISBSKP, 1);
    std::vector<float> x{(column - static_cast<float>(SUBWIN.i1)) / static_cast<float>(s)},
        y{0};
    CTRANS(x, y, 1, GRDHDR.nx, GRDHDR.ny);
    return static_cast<int>(std::lround(x[0] * static_cast<float>(PNLBLK.width)));
}

TEST_F(GfsWholeGlobe, AllOfTheGlobeBesideTheKey) {
    for (const char* area : {"", "AREA 0 0 0"}) {
        if (*area) {
            ASSERT_EQ(nimbo::testing::command_line(area), kNoFailure);
        }
        for (const char* line : {"TEMP 850 CTFC NULL", "HGHT 500", "UGRD VGRD BARB 850"}) {
            SCOPED_TRACE(std::string(*area ? area : "as opened") + ", " + line);
            ASSERT_EQ(nimbo::testing::command_line(line), kNoFailure);
            // The window's columns run a whole circle: 0 E at its west
            // edge, 360 E (the first column again) at its east edge.
            EXPECT_EQ(SUBWIN.i2 - SUBWIN.i1, 144) << SUBWIN.i1 << " to " << SUBWIN.i2;
            const int west = pixel_column(static_cast<float>(SUBWIN.i1));
            const int east = pixel_column(static_cast<float>(SUBWIN.i2));
            EXPECT_GE(west, 0);
            EXPECT_LT(east, PNLBLK.width);
            const QImage picture = window_image(kMainWindow);
            const ColourKeyColumn key = colour_key_column();
            if (std::string(line).find("CTFC") == std::string::npos) continue;
            // The key's column right of the map, the fill reaching the
            // map's east edge along the equator.
            ASSERT_TRUE(key.drawn);
            EXPECT_GT(key.left, east);
            std::vector<float> x{0}, y{(36.0f - static_cast<float>(SUBWIN.j1 - 1)) /
                                      static_cast<float>(std::max(SUBWIN.ISBSKP, 1))};
            CTRANS(x, y, 1, GRDHDR.nx, GRDHDR.ny);
            const int row = PNLBLK.height - 1 -
                            static_cast<int>(std::lround(y[0] * static_cast<float>(PNLBLK.height)));
            const QRgb background = static_cast<QRgb>(CLRSTA.background_rgb) & 0xFFFFFF;
            int filled = 0;
            for (int dx = 2; dx <= 6; ++dx)
                filled += (picture.pixel(east - dx, row) & 0xFFFFFF) != background;
            EXPECT_GE(filled, 4) << "east of " << east << " on row " << row;
        }
    }
}

} // namespace

// A map on the sample from the converted Natural Earth outlines, as a user
// gets it: the program folder set up as the build's sample, the lines
// "OPEN SAMPLE.PGD", "PLOTGC 40 100 90 500" and "PRNT" through the command
// processor with the settings read before each line, as the shell does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "graphics/colours.h"
#include "gridfile/records.h"
#include "maps/map_fixture.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/settings.h"
#include "support/started_program.h"

// After the command headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;
using namespace nimbo::testing;

namespace {

class MapRun : public MapFixture {};

TEST_F(MapRun, SamplePictureWithWorldMapAndGreatCircle) {
    NIMBO_REQUIRE_CONVERTED_MAPS();
    ASSERT_NO_FATAL_FAILURE(start_on_sample(folder_.path()));
    SETGRAPHICSPARMS();
    runlog::clear_captured();
    for (const char* text : {"OPEN SAMPLE.PGD", "PLOTGC 40 100 90 500", "PRNT"})
        EXPECT_EQ(command_line(text, true), 0) << text;
    EXPECT_FALSE(runlog::captured_contains("NOT FOUND"));
    EXPECT_EQ(MAPNAM.file.trimmed(), "MAPFIL\\WORLD.MAP");

    const QImage screen(QString::fromStdString(resolve("Screen.bmp").string()));
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.width(), 1300);
    const auto near = [&](float lat, float lon, int32_t rgb) {
        int32_t ix = 0, iy = 0;
        pixel_of(lat, lon, ix, iy);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const QRgb c =
                    screen.pixel(std::clamp(ix + dx, 0, 1299), std::clamp(iy + dy, 0, 799));
                if (WRGB(qRed(c), qGreen(c), qBlue(c)) == rgb) return true;
            }
        return false;
    };
    // A Florida coast vertex of WORLD.MAP (80.1 W, 27.0 N; the converter's
    // test finds it in the outlines), a dot of the grid, the great circle.
    EXPECT_TRUE(near(27.0f, 80.1f, CLRSTA.map_rgb));
    EXPECT_TRUE(near(30, 90, CLRSTA.grid_rgb));
    EXPECT_TRUE(near(40, 100, named_colour("RED")));
}

} // namespace
